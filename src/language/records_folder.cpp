/*
 * Chooses the path under which a record sheet is written and read back. Both ways go through
 * record_sheet_place, so they agree on the folder.
 */
#include "language/records_folder.hpp"

#include "machine/text.hpp"

namespace tovek {

namespace {
// "C:NAME" and "/NAME" stay as they are, but "SUB/NAME" still goes under the records folder.
bool names_its_own_place(const std::string& name) {
    bool drive = name.size() >= 2 && name[1] == ':';
    return drive || name.starts_with('\\') || name.starts_with('/');
}
} // namespace

std::string record_sheet_place(const Interpreter& state, const std::string& name) {
    if (state.records_folder.empty() || name.empty() || names_its_own_place(name)) {
        return name;
    }
    return state.records_folder + "/" + name;
}

std::string text_file_place(const Interpreter& state, const std::string& name) {
    // Without the test for an empty sheet name, an empty `name` would match before any sheet was
    // chosen.
    bool names_the_sheet =
        !state.record_sheet_file.empty() && same_ignoring_case(name, state.record_sheet_file);
    return names_the_sheet ? record_sheet_place(state, name) : name;
}

std::string records_folder_advice(const Interpreter& state) {
    if (!state.records_folder.empty()) {
        return "";
    }
    return "; give the records a folder that can be written with --records-dir=DIR or "
           "TOVEK_RECORDS_DIR";
}

} // namespace tovek
