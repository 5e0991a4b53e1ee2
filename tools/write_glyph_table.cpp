// tovek-glyph-table FILE.cpp: writes the PC's character shapes, read from the console fonts as
// the native front ends read them, as a C++ source that defines `built_in_glyphs()`. The web
// build compiles it, so the page draws the same shapes without a font to read.
#include "frontends/native/console_glyphs.hpp"
#include "machine/run_end.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>

namespace {

// One shape a line, its rows as bytes.
void write_rows(std::ostream& out, std::span<const uint8_t> rows, std::size_t height) {
    for (std::size_t at = 0; at < rows.size(); at += height) {
        out << "       ";
        for (std::size_t row = at; row < at + height; ++row) {
            char byte[8];
            std::snprintf(byte, sizeof byte, " 0x%02X,", rows[row]);
            out << byte;
        }
        out << "\n";
    }
}

std::string glyph_table_source(const tovek::Glyphs& glyphs) {
    std::ostringstream out;
    out << "// Written by tovek-glyph-table from the console fonts: the PC's character shapes.\n"
           "#include \"frontends/web/built_in_glyphs.hpp\"\n\n"
           "namespace tovek {\n\n"
           "namespace {\n"
           "constexpr Glyphs glyphs = {\n"
           "    {{\n";
    write_rows(out, glyphs.short_rows, 8);
    out << "    }},\n"
           "    {{\n";
    write_rows(out, glyphs.tall_rows, 16);
    out << "    }},\n"
           "};\n"
           "} // namespace\n\n"
           "const Glyphs& built_in_glyphs() {\n"
           "    return glyphs;\n"
           "}\n\n"
           "} // namespace tovek\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tovek-glyph-table FILE.cpp\n";
        return 2;
    }
    std::string source;
    try {
        tovek::ConsoleGlyphs fonts;
        source = glyph_table_source(fonts.glyphs());
    } catch (const tovek::RunEnded& cannot_read) {
        std::cerr << "tovek-glyph-table: " << cannot_read.detail() << "\n";
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    if (!(out << source) || !out.flush()) {
        std::cerr << "tovek-glyph-table: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
