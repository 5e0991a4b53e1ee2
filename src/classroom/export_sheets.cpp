#include "classroom/export_sheets.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/sheet_names.hpp"

#include <fstream>
#include <ostream>

namespace tovek::classroom {

namespace {
// A class code or a pack's name is one folder of the export, never a way out of it.
bool is_one_folder(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::filesystem::path sheet_file(const std::filesystem::path& out_folder,
                                 const SheetContents& sheet) {
    std::optional<std::string> path = sheet_path(sheet.sheet_name);
    if (!path || !is_one_folder(sheet.class_code) || !is_one_folder(sheet.pack)) {
        throw ServeFailure("a record sheet's name would leave the export: " + sheet.class_code +
                           "/" + sheet.pack + "/" + sheet.sheet_name);
    }
    return out_folder / sheet.class_code / sheet.pack / *path;
}
} // namespace

void export_sheets(Store& store, const std::filesystem::path& out_folder, std::ostream& said) {
    int written = 0;
    store.for_each_sheet([&](const SheetContents& sheet) {
        std::filesystem::path file = sheet_file(out_folder, sheet);
        std::error_code failed;
        std::filesystem::create_directories(file.parent_path(), failed);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(sheet.bytes.data(), static_cast<std::streamsize>(sheet.bytes.size()));
        out.close();
        if (failed || !out) {
            throw ServeFailure("cannot write " + file.string() +
                               (failed ? ": " + failed.message() : ""));
        }
        ++written;
    });
    said << "tovek: " << written << " record sheet(s) written under " << out_folder.string()
         << "\n";
}

} // namespace tovek::classroom
