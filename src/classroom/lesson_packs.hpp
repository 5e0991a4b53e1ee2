#pragma once

#include "classroom/open_file.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovek::classroom {

// A lesson pack: a folder or a .zip directly inside the lessons folder, named by its file name.
struct LessonPack {
    std::string name;
    std::filesystem::path place;
    bool zip = false;
};

// The packs in `lessons` by name; links and hidden entries are passed over, so that nothing
// outside the folder is ever served.
std::vector<LessonPack> lesson_packs(const std::filesystem::path& lessons);
// The pack of that name among them (a name is looked up, never made a path).
std::optional<LessonPack> lesson_pack(const std::filesystem::path& lessons,
                                      const std::string& name);

// The lesson programs (.tvk) of a pack, as paths inside its lesson folder: the one folder
// that holds all its files, as the page takes it.
std::vector<std::string> lesson_programs(const LessonPack& pack);

// The pack as a zip, for the page, open to be streamed: a .zip as it is; a folder's files
// under a folder of the pack's name, zipped into a temporary file. Nothing when it cannot be
// read.
std::optional<OpenFile> pack_as_zip(const LessonPack& pack);

} // namespace tovek::classroom
