#pragma once

#include <cstdint>

namespace tovek {

// The PC's pseudo-random numbers: equal seeds give equal sequences.
class Random {
  public:
    void seed_random(double seed);
    // A number r with 0 <= r < 1.
    double next_random();

  private:
    uint64_t state_ = 0x853c49e6748fea9bULL;
};

} // namespace tovek
