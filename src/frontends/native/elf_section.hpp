#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// The bytes of the section `name` of the ELF file `file` (a program or a shared library of this
// host's word size), read from the file, not loaded; nothing when the file is no such ELF file
// or has no such section.
std::optional<std::string> elf_section(const std::filesystem::path& file, std::string_view name);

} // namespace tovek
