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
// words for the one who started the run, said beside the report (the screen shows only the
// number): a detail of the interpreter's own, or, when the host's files failed, where on the
// host and the host's reason.
class Failure : public std::exception {
  public:
    explicit Failure(int number, std::string detail = "")
        : number_(number), detail_(std::move(detail)) {}
    // A failure of the host's files, with the host's words on where it happened and why.
    static Failure of_host(int number, std::string host_words) {
        Failure failure(number);
        failure.host_words_ = std::move(host_words);
        return failure;
    }
    // A file looked for in a folder that is none (a search path entry that names no folder),
    // with the folder as the host names it: error 53 when nothing has that name, 76 when a file
    // stands in the folder's place.
    static Failure in_no_folder(std::string folder, int number) {
        Failure failure = of_host(number, std::move(folder));
        failure.not_a_folder_ = true;
        return failure;
    }
    // A file that another run holds (see `FileStore::create_beside`): error 75, access denied.
    static Failure held_file() {
        Failure failure(error::access_denied);
        failure.file_held_ = true;
        return failure;
    }

    int number() const { return number_; }
    const std::string& detail() const { return detail_; }
    // Empty when the failure did not come from the host's files.
    const std::string& host_words() const { return host_words_; }
    bool file_held() const { return file_held_; }
    bool not_a_folder() const { return not_a_folder_; }
    const char* what() const noexcept override { return "tovek failure"; }

  private:
    int number_;
    std::string detail_;
    std::string host_words_;
    bool file_held_ = false;
    bool not_a_folder_ = false;
};

} // namespace tovek
