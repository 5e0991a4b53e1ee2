#include "classroom/export_sheets.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/sheet_names.hpp"
#include "machine/cannot_write.hpp"

#include <fstream>
#include <map>
#include <ostream>

namespace tovek::classroom {

namespace {
// A class code or a pack's name is one folder of the export, never a way out of it.
bool is_one_folder(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// DOS finds a folder whatever the letter case it is named in, so in a native run a folder keeps
// the spelling of the first sheet that made it; so it does here, within each CODE/PACK.
class FolderSpellings {
  public:
    // The sheet's path with each of its folders spelled as first made.
    std::string spelled(const SheetContents& sheet, const std::string& path) {
        std::string key = sheet.class_code + '\0' + sheet.pack + '\0';
        std::string folders;
        std::size_t start = 0;
        for (std::size_t end = 0; (end = path.find('/', start)) != std::string::npos;
             start = end + 1) {
            key += sheet_key(path.substr(start, end - start)) + '/';
            folders = first_.try_emplace(key, folders + path.substr(start, end + 1 - start))
                          .first->second;
        }
        return folders + path.substr(start);
    }

  private:
    std::map<std::string, std::string> first_; // by CODE, PACK and the folders' key
};

// Writes one sheet; what kept it from being written, or nothing.
std::optional<std::string> write_sheet(const std::filesystem::path& out_folder,
                                       FolderSpellings& folders, const SheetContents& sheet) {
    std::optional<std::string> path = sheet_path(sheet.sheet_name);
    if (!path || !is_one_folder(sheet.class_code) || !is_one_folder(sheet.pack)) {
        return "a record sheet's name would leave the export: " + sheet.class_code + "/" +
               sheet.pack + "/" + sheet.sheet_name;
    }
    std::filesystem::path file =
        out_folder / sheet.class_code / sheet.pack / folders.spelled(sheet, *path);
    std::error_code failed;
    std::filesystem::create_directories(file.parent_path(), failed);
    if (failed) {
        return cannot_write_words("", file.string(), failed.message());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(sheet.bytes.data(), static_cast<std::streamsize>(sheet.bytes.size()));
    out.close();
    if (!out) {
        return cannot_write_words("", file.string(), "");
    }
    return std::nullopt;
}
} // namespace

void export_sheets(Store& store, const std::filesystem::path& out_folder, std::ostream& said) {
    FolderSpellings folders;
    int written = 0;
    int not_written = 0;
    store.for_each_sheet([&](const SheetContents& sheet) {
        if (std::optional<std::string> problem = write_sheet(out_folder, folders, sheet)) {
            said << "tovek: " << *problem << "\n";
            ++not_written;
        } else {
            ++written;
        }
    });
    said << "tovek: " << written << " record sheet(s) written under " << out_folder.string()
         << "\n";
    if (not_written > 0) {
        throw ServeFailure(std::to_string(not_written) + " record sheet(s) not written");
    }
}

} // namespace tovek::classroom
