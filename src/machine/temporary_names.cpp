#include "machine/temporary_names.hpp"

#include <chrono>
#include <cstdint>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace tovek {

std::string random_tag(std::string_view letters, std::size_t size) {
    std::vector<unsigned char> random(size);
    if (::getrandom(random.data(), size, GRND_NONBLOCK) != static_cast<ssize_t>(size)) {
        // No randomness yet, as early in a machine's start: the time, the process and a count.
        static std::uint64_t count = 0;
        auto mixed = static_cast<std::uint64_t>(
                         std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++count;
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(mixed % letters.size());
            mixed /= letters.size();
        }
    }
    std::string tag;
    for (unsigned char byte : random) {
        tag += letters[byte % letters.size()];
    }
    return tag;
}

} // namespace tovek
