#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// A moment on the PC's clock, to the second.
struct ClockReading {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// "MM-DD-YYYY HH:MM:SS"; nothing when the text is not a real moment.
std::optional<ClockReading> parse_clock_reading(std::string_view text);

// The date and the time of day; frozen at one reading when a scripted run asks for it.
class Clock {
  public:
    Clock() = default;
    explicit Clock(std::optional<ClockReading> frozen) : frozen_(frozen) {}

    std::string today_text() const;
    std::string clock_text() const;
    double seconds_since_midnight() const;

  private:
    ClockReading now(double* fraction) const;
    std::optional<ClockReading> frozen_;
};

} // namespace tovek
