/*
 * Reads a typed moment into a checked reading, and formats the present moment as a date, a time of
 * day or seconds since midnight. The three public getters of the clock each take their own reading
 * through `now`, which gives the frozen one when there is one and the host's local time otherwise.
 * Two calls on a running clock may therefore fall on either side of midnight.
 */
#include "machine/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tovek {

namespace {
bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    // `month` must be 1..12, as it indexes the table without a check.
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}
} // namespace

std::optional<ClockReading> parse_clock_reading(std::string_view text) {
    ClockReading r;
    char tail = 0;
    std::string copy(text);
    // `%2d` also takes a sign or leading blanks, so "-1" can arrive as an hour; a seventh match
    // through `tail` means text was left over.
    int got = std::sscanf(copy.c_str(), "%2d-%2d-%4d %2d:%2d:%2d%c", &r.month, &r.day, &r.year,
                          &r.hour, &r.minute, &r.second, &tail);
    bool shaped = got == 6 && copy.size() == 19 && copy[2] == '-' && copy[5] == '-' &&
                  copy[10] == ' ' && copy[13] == ':' && copy[16] == ':';
    // The day is tested last: `days_in_month` may only run once the month is known to be in range.
    // 02-29-2024 passes, 02-29-2023 does not.
    if (!shaped || r.month < 1 || r.month > 12 || r.year < 1 || r.hour > 23 || r.minute > 59 ||
        r.second > 59 || r.hour < 0 || r.minute < 0 || r.second < 0 || r.day < 1 ||
        r.day > days_in_month(r.year, r.month)) {
        return std::nullopt;
    }
    return r;
}

ClockReading Clock::now(double* fraction) const {
    if (frozen_) {
        *fraction = 0;
        return *frozen_;
    }
    auto moment = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    auto within_second = moment - std::chrono::system_clock::from_time_t(seconds);
    *fraction = std::chrono::duration<double>(within_second).count();
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string Clock::today_text() const {
    double fraction;
    ClockReading r = now(&fraction);
    char text[16];
    // The remainder keeps the year within four digits, so the text fits its buffer.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", r.month, r.day, r.year % 10000);
    return text;
}

std::string Clock::clock_text() const {
    double fraction;
    ClockReading r = now(&fraction);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", r.hour, r.minute, r.second);
    return text;
}

double Clock::seconds_since_midnight() const {
    double fraction;
    ClockReading r = now(&fraction);
    // 13:30:15 gives 46800 + 1800 + 15 = 48615, plus the fraction, which is 0 when frozen.
    return r.hour * 3600.0 + r.minute * 60.0 + r.second + fraction;
}

} // namespace tovek
