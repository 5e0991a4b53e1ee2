#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tovek {

// The numbered error conditions that operations raise. Whoever armed a recovery for the
// operation catches them; everything else reaches the fatal error report.
namespace error {
constexpr int illegal_function_call = 5;
constexpr int overflow = 6;
constexpr int out_of_memory = 7;
constexpr int out_of_string_space = 14;
constexpr int file_system_failure = 51;
constexpr int file_not_found = 53;
constexpr int bad_file_mode = 54;
constexpr int file_already_open = 55;
constexpr int device_io_error = 57;
constexpr int disk_full = 61;
constexpr int input_past_end = 62;
constexpr int bad_file_name = 64;
constexpr int too_many_files = 67;
constexpr int write_protected = 70;
constexpr int disk_not_ready = 71;
constexpr int disk_media_error = 72;
constexpr int access_denied = 75;
constexpr int path_not_found = 76;
} // namespace error

// An operation that failed; carries the error number of the lesson language, and now and then
// a few words for the one who started the run, said beside the report (the screen shows only
// the number).
class Failure : public std::exception {
  public:
    explicit Failure(int number, std::string detail = "")
        : number_(number), detail_(std::move(detail)) {}
    int number() const { return number_; }
    const std::string& detail() const { return detail_; }
    const char* what() const noexcept override { return "tovek failure"; }

  private:
    int number_;
    std::string detail_;
};

} // namespace tovek
