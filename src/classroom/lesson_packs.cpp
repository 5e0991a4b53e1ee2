#include "classroom/lesson_packs.hpp"

#include <zip.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <set>
#include <unistd.h>

namespace tovek::classroom {

namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t largest_pack_bytes = 64 << 20;

bool ends_with_folded(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    return std::equal(ending.begin(), ending.end(), name.end() - ending.size(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// What archivers and file managers add of their own accord, and hidden files.
bool is_clutter(const std::string& path) {
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = std::string_view(path).substr(start, end - start);
        if (part == "__MACOSX" || part.starts_with('.')) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The regular files under a folder, as paths inside it; links are not followed.
std::vector<std::string> folder_files(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code failed;
    for (fs::recursive_directory_iterator walk(folder, failed), end; !failed && walk != end;
         walk.increment(failed)) {
        if (walk->is_regular_file(failed) && !walk->is_symlink(failed)) {
            std::string path = fs::relative(walk->path(), folder, failed).generic_string();
            if (!is_clutter(path)) {
                files.push_back(path);
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::vector<std::string> zip_files(const fs::path& file) {
    std::vector<std::string> files;
    int problem = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(file.c_str(), ZIP_RDONLY, &problem));
    if (!archive) {
        return files;
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS);
        if (name && !std::string_view(name).ends_with('/') && !is_clutter(name)) {
            files.push_back(name);
        }
    }
    return files;
}

// Paths inside the one folder that holds every file, when there is one.
std::vector<std::string> inside_lesson_folder(std::vector<std::string> files) {
    std::set<std::string> tops;
    for (const std::string& path : files) {
        std::size_t slash = path.find('/');
        tops.insert(slash == std::string::npos ? "" : path.substr(0, slash + 1));
    }
    if (tops.size() == 1 && !tops.begin()->empty()) {
        for (std::string& path : files) {
            path.erase(0, tops.begin()->size());
        }
    }
    return files;
}

std::optional<std::string> file_bytes(const fs::path& file) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 &&
           bytes.size() <= largest_pack_bytes) {
        bytes.append(buffer, got);
    }
    ::close(descriptor);
    if (got < 0 || bytes.size() > largest_pack_bytes) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> folder_as_zip(const LessonPack& pack) {
    zip_error_t problem;
    zip_error_init(&problem);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &problem);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &problem) : nullptr;
    zip_error_fini(&problem);
    if (!archive) {
        zip_source_free(buffer);
        return std::nullopt;
    }
    zip_source_keep(buffer);           // read after the archive is closed
    std::vector<std::string> contents; // kept until the archive is written
    std::uintmax_t total = 0;
    bool whole = true;
    std::vector<std::string> files = folder_files(pack.place);
    contents.reserve(files.size());
    for (const std::string& path : files) {
        std::optional<std::string> bytes = file_bytes(pack.place / path);
        total += bytes ? bytes->size() : 0;
        if (!bytes || total > largest_pack_bytes) {
            whole = false;
            break;
        }
        contents.push_back(std::move(*bytes));
        zip_source_t* source =
            zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
        std::string name = pack.name + "/" + path;
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            whole = false;
            break;
        }
    }
    if (!whole || files.empty() || zip_close(archive) != 0) {
        zip_discard(archive); // still open: never closed, or its close failed
        zip_source_free(buffer);
        return std::nullopt;
    }
    std::string zipped;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        zipped.resize(zip_source_tell(buffer));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, zipped.data(), zipped.size());
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return zipped;
}
} // namespace

std::vector<LessonPack> lesson_packs(const fs::path& lessons) {
    std::vector<LessonPack> packs;
    std::error_code failed;
    for (fs::directory_iterator entries(lessons, failed), end; !failed && entries != end;
         entries.increment(failed)) {
        std::string name = entries->path().filename().string();
        if (name.starts_with('.') || entries->is_symlink(failed)) {
            continue;
        }
        if (entries->is_directory(failed)) {
            packs.push_back({name, entries->path(), false});
        } else if (entries->is_regular_file(failed) && ends_with_folded(name, ".zip")) {
            packs.push_back({name, entries->path(), true});
        }
    }
    std::sort(packs.begin(), packs.end(),
              [](const LessonPack& a, const LessonPack& b) { return a.name < b.name; });
    return packs;
}

std::optional<LessonPack> lesson_pack(const fs::path& lessons, const std::string& name) {
    if (lessons.empty()) {
        return std::nullopt;
    }
    for (LessonPack& pack : lesson_packs(lessons)) {
        if (pack.name == name) {
            return pack;
        }
    }
    return std::nullopt;
}

std::vector<std::string> lesson_programs(const LessonPack& pack) {
    std::vector<std::string> programs;
    for (std::string& path :
         inside_lesson_folder(pack.zip ? zip_files(pack.place) : folder_files(pack.place))) {
        if (ends_with_folded(path, ".tvk")) {
            programs.push_back(std::move(path));
        }
    }
    std::sort(programs.begin(), programs.end());
    return programs;
}

std::optional<std::string> pack_as_zip(const LessonPack& pack) {
    return pack.zip ? file_bytes(pack.place) : folder_as_zip(pack);
}

} // namespace tovek::classroom
