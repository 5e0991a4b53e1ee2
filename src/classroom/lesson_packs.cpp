/*
 * Finds lesson packs in a folder, lists the programs inside one and opens one as a zip. The
 * listing drives the lookup: a requested name is compared with the packs found, and the pack
 * returned carries the place that the other functions read. Folders and zips go through separate
 * listers that drop the same clutter, so both kinds yield paths in one form. File system errors
 * shorten or empty a listing instead of being thrown.
 */
#include "classroom/lesson_packs.hpp"

#include "classroom/folder_zips.hpp"
#include "machine/text.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <set>

namespace tovek::classroom {

namespace fs = std::filesystem;

namespace {
// The sizes are compared first, since the subtraction would wrap for a name shorter than the
// ending.
bool ends_with_folded(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           same_ignoring_case(name.substr(name.size() - ending.size()), ending);
}

// What archivers and file managers add of their own accord, and hidden files.
bool is_clutter(const std::string& path) {
    // Each part between slashes is checked, not just the last: "unit/.git/config" is clutter
    // because of its second part.
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = std::string_view(path).substr(start, end - start);
        if (part == "__MACOSX" || part.starts_with('.')) {
            return true;
        }
        // After the last part `end` is the path's size, so this steps past it and ends the loop.
        start = end + 1;
    }
    return false;
}

// The regular files under a folder, as paths inside it; links are not followed.
std::vector<std::string> folder_files(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code failed;
    // An error in moving on ends the walk and keeps the files found so far.
    for (fs::recursive_directory_iterator walk(folder, failed), end; !failed && walk != end;
         walk.increment(failed)) {
        // is_regular_file looks through a link to its target, so links need the second test.
        if (walk->is_regular_file(failed) && !walk->is_symlink(failed)) {
            std::string path = fs::relative(walk->path(), folder, failed).generic_string();
            if (!is_clutter(path)) {
                files.push_back(path);
            }
        }
    }
    // Directory order is unspecified; sorting gives the same list, and the same order of files for
    // the zip, each time.
    std::sort(files.begin(), files.end());
    return files;
}

struct ZipCloser {
    // Discarding closes the archive without writing anything back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::vector<std::string> zip_files(const fs::path& file) {
    std::vector<std::string> files;
    int problem = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(file.c_str(), ZIP_RDONLY, &problem));
    // A file that does not open as a zip counts as holding no files.
    if (!archive) {
        return files;
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS);
        // A name ending in a slash is a folder's own entry, and an entry whose name cannot be read
        // gives null.
        if (name && !std::string_view(name).ends_with('/') && !is_clutter(name)) {
            files.push_back(name);
        }
    }
    return files;
}

// Paths inside the one folder that holds every file, when there is one.
std::vector<std::string> inside_lesson_folder(std::vector<std::string> files) {
    // Holds each path's first folder with its slash, or "" for a file at the top. "Maths/a.tvk"
    // and "Maths/b/c.tvk" leave only "Maths/", so they become "a.tvk" and "b/c.tvk"; a
    // "readme.txt" beside them adds "" and nothing is cut.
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

} // namespace

std::vector<LessonPack> lesson_packs(const fs::path& lessons) {
    std::vector<LessonPack> packs;
    std::error_code failed;
    for (fs::directory_iterator entries(lessons, failed), end; !failed && entries != end;
         entries.increment(failed)) {
        std::string name = entries->path().filename().string();
        // Links are ruled out before the type tests, which would follow them.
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
    // A folder is served zipped under its own name, so it is the lesson folder itself; a zip
    // is one when its files all lie in one folder, as the page takes it.
    for (std::string& path :
         pack.zip ? inside_lesson_folder(zip_files(pack.place)) : folder_files(pack.place)) {
        if (ends_with_folded(path, ".tvk")) {
            programs.push_back(std::move(path));
        }
    }
    // Sorted again because a zip's names come in archive order.
    std::sort(programs.begin(), programs.end());
    return programs;
}

std::optional<OpenFile> pack_as_zip(const LessonPack& pack) {
    if (pack.zip) {
        // The pack may have changed since it was listed; this refuses a link put in its place.
        return open_regular_file(pack.place);
    }
    return folder_as_zip(pack.place, pack.name, folder_files(pack.place));
}

} // namespace tovek::classroom
