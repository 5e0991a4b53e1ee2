#include "machine/random.hpp"

#include <cstring>

namespace tovek {

namespace {
// splitmix64: every state gives a well-mixed output, so nearby seeds look unrelated.
uint64_t mix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
} // namespace

void Random::seed_random(double seed) {
    double positive_zero_or_seed = seed + 0.0;
    std::memcpy(&state_, &positive_zero_or_seed, sizeof state_);
}

double Random::next_random() {
    return static_cast<double>(mix(state_) >> 11) * 0x1.0p-53;
}

} // namespace tovek
