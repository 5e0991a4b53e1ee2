/*
 * Makes a uniquely named folder for one benchmark run, deletes it with its contents at the end,
 * and writes files byte for byte.
 */
#include "lessons/work_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tovek::bench {

WorkFolder::WorkFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovek-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the pattern is the folder's real path.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a folder under " + pattern);
    }
    path_ = pattern;
}

WorkFolder::~WorkFolder() {
    // With an error code remove_all reports a failed removal without throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace tovek::bench
