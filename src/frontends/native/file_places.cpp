#include "frontends/native/file_places.hpp"

#include <system_error>

namespace tovek {

namespace fs = std::filesystem;

namespace {

fs::path absolute(const std::string& name) {
    std::error_code failed;
    fs::path full = fs::absolute(name, failed);
    return (failed ? fs::path(name) : full).lexically_normal();
}

// The place a name's links lead to, as far as there is anything there.
fs::path read_place(const fs::path& name) {
    std::error_code failed;
    fs::path place = fs::weakly_canonical(name, failed);
    return failed ? name : place;
}

} // namespace

fs::path written_place(const std::string& name) {
    fs::path full = absolute(name);
    return read_place(full.parent_path()) / full.filename();
}

bool writes_over(const std::string& written, const std::string& read) {
    fs::path place = written_place(written);
    return place == written_place(read) || place == read_place(absolute(read));
}

} // namespace tovek
