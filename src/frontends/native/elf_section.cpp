/*
 * Finds a section by reading the ELF file as plain data: the header leads to the section table,
 * the table to the section holding the names, and a matching name to the bytes returned. Each step
 * checks what it read before the next relies on it.
 */
#include "frontends/native/elf_section.hpp"

#include <cstring>
#include <fstream>
#include <link.h>
#include <vector>

namespace tovek {

namespace {
// The file's bytes from `offset`, `size` of them; empty when the file holds fewer.
std::string bytes_at(std::ifstream& in, uint64_t offset, uint64_t size) {
    std::string bytes(size, '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return in ? bytes : std::string();
}
} // namespace

std::optional<std::string> elf_section(const std::filesystem::path& file, std::string_view name) {
    constexpr unsigned char word_size = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    std::ifstream in(file, std::ios::binary);
    ElfW(Ehdr) header{};
    // An index below e_shnum also means there is at least one section, so the lookup of the names
    // section stays inside the vector.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != word_size || header.e_shentsize != sizeof(ElfW(Shdr)) ||
        header.e_shstrndx >= header.e_shnum) {
        return std::nullopt;
    }
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    std::string table = bytes_at(in, header.e_shoff, sections.size() * sizeof(ElfW(Shdr)));
    if (table.empty()) {
        return std::nullopt;
    }
    std::memcpy(sections.data(), table.data(), table.size());
    const ElfW(Shdr)& names_section = sections[header.e_shstrndx];
    // If this read fails the string is empty, no sh_name is below its size, and the search finds
    // nothing.
    std::string names = bytes_at(in, names_section.sh_offset, names_section.sh_size);
    for (const ElfW(Shdr) & section : sections) {
        // sh_name is an offset into the names: in "\0.text\0", 1 gives ".text", ended by its zero
        // byte.
        if (section.sh_name < names.size() && names.c_str() + section.sh_name == name &&
            section.sh_type == SHT_PROGBITS) {
            return bytes_at(in, section.sh_offset, section.sh_size);
        }
    }
    return std::nullopt;
}

} // namespace tovek
