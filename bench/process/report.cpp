/*
 * Formats the figures and prints them to standard output, flushing after each line so that a
 * result shows while the next benchmark is still running.
 */
#include "process/report.hpp"

#include <cstdio>

namespace tovek::bench {

void heading(const std::string& text) {
    std::printf("\n%s\n", text.c_str());
    std::fflush(stdout);
}

void figure(const std::string& text) {
    std::printf("    %s\n", text.c_str());
    std::fflush(stdout);
}

std::string unless_ended_well(const ChildCost& cost) {
    if (cost.exit_status == 0) {
        return "";
    }
    return "   !! exit status " + std::to_string(cost.exit_status) + ": this figure is not valid";
}

std::string as_milliseconds(double seconds) {
    // 0.0042 s prints as "4.20 ms", 0.0425 s as "42.5 ms".
    return fixed(seconds * 1000, seconds < 0.01 ? 2 : 1) + " ms";
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace tovek::bench
