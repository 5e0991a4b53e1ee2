/*
 * Turns a DOS file name into a relative path, and a path into a key for comparing. sheet_path
 * checks the whole name, makes a drive letter a folder and rebuilds the rest part by part, giving
 * nothing once a rule is broken. sheet_key expects such a path, so separators are already alike
 * and it folds letter case alone.
 */
#include "classroom/sheet_names.hpp"

#include "machine/text.hpp"

#include <algorithm>

namespace tovek::classroom {

namespace {
constexpr std::size_t longest_name = 255;

bool is_drive(std::string_view name) {
    char letter = name.size() >= 2 && name[1] == ':' ? name[0] : '\0';
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}
} // namespace

bool holds_control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c < 32 || c == 127; });
}

std::optional<std::string> sheet_path(std::string_view name) {
    if (name.size() > longest_name) {
        return std::nullopt;
    }
    if (holds_control_character(name)) {
        return std::nullopt;
    }
    std::string path;
    if (is_drive(name)) {
        path = std::string(name.substr(0, 1)) + "/";
        name.remove_prefix(2);
    }
    // No DOS file name holds these, so no run could have written such a sheet.
    if (name.find_first_of(":<>|?*\"") != std::string_view::npos) {
        return std::nullopt;
    }
    // Where the name's own parts begin: 2 after a drive, 0 without. `A:\X\.\Y` gives "A/X/Y";
    // `A:\` adds nothing to "A/" and is refused below.
    std::size_t folder_end = path.size();
    while (!name.empty()) {
        std::size_t end = name.find_first_of("\\/");
        std::string_view part = name.substr(0, end);
        name.remove_prefix(end == std::string_view::npos ? name.size() : end + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        // Refused even where the path would stay inside, as in `X\..\Y`.
        if (part == "..") {
            return std::nullopt;
        }
        path += (path.size() == folder_end ? "" : "/") + std::string(part);
    }
    if (path.size() == folder_end) {
        return std::nullopt; // no file: a drive or a folder alone
    }
    return path;
}

std::string sheet_key(std::string_view path) {
    std::string key(path);
    for (char& c : key) {
        c = upper_letter(c);
    }
    return key;
}

} // namespace tovek::classroom
