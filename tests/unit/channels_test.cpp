/*
 * Drives the numbered channels through their public calls and checks what they return, what ends
 * up in the files and which failure number comes out. The tests build a Channels over a
 * MemoryDisk, whose MemoryFile objects read and append to strings in the disk's map, so a test
 * sets up a file, reads its final bytes and turns failures on through the same object. Tables of
 * cases for lines, encodings and fields run again for several read sizes, since results must not
 * depend on where a read stops. The last fixture uses a real directory through DosFileStore
 * instead. The disk or store is declared before the channels, so that it is still there when their
 * destructor closes files.
 */
#include "machine/channels.hpp"

#include "machine/dos_file_store.hpp"
#include "machine/failure.hpp"
#include "support/failure_number.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tovek {
namespace {

namespace fs = std::filesystem;

// Files kept in memory. Reads hand out at most `chunk` bytes at a time, so that every line end
// and field can be made to fall across the edge of a read.
class MemoryDisk : public FileStore {
  public:
    // File contents by exact name, with no folding of case. A MemoryFile keeps a reference to its
    // string here; std::map leaves that reference valid when other files are added, which a vector
    // or a hash map with values moved about would not promise.
    std::map<std::string, std::string> files;
    // The limit is looked up at each read, not at the open, and has to be above zero: a read of 0
    // bytes is how a file says it has ended.
    std::size_t chunk = 4096;
    // This switch and the next are looked up at each write and close, so a test can open and fill
    // a channel first and make the disk fail afterwards.
    bool writes_fail = false;
    bool closes_fail = false;
    int closes = 0;

    // Defined below MemoryFile, because make_unique needs that class complete.
    std::unique_ptr<HostFile> open(std::string_view dos_name, OpenMode mode) override;
    void remove(std::string_view dos_name) override {
        if (files.erase(std::string(dos_name)) == 0) {
            throw Failure(error::file_not_found);
        }
    }
    // The source is taken out of the map first, so a missing one fails before the target is
    // touched. An existing target is replaced, not refused.
    void rename(std::string_view from, std::string_view to) override {
        auto moving = files.extract(std::string(from));
        if (moving.empty()) {
            throw Failure(error::file_not_found);
        }
        files.insert_or_assign(std::string(to), std::move(moving.mapped()));
    }
    // The new name is the old one with .NEW after it, and the caller learns it through made_name.
    // A file that already has this name is emptied, as any open for output does.
    std::unique_ptr<HostFile> create_beside(std::string_view dos_name,
                                            std::string& made_name) override {
        made_name = std::string(dos_name) + ".NEW";
        return open(made_name, OpenMode::output);
    }
};

// An open file holds only a position; the bytes belong to the disk, so tests can look at them
// after the channel is closed.
class MemoryFile : public HostFile {
  public:
    MemoryFile(MemoryDisk& disk, std::string& bytes) : disk_(disk), bytes_(bytes) {}

    // Gives the smallest of what was asked for, the chunk limit and what is left. With 5 bytes
    // left, a chunk of 2 and a large buffer, successive reads give 2, 2, 1 and then 0.
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t count = std::min({size, disk_.chunk, bytes_.size() - position_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer);
        position_ += count;
        return count;
    }
    // Bytes go at the end of the string whatever the read position is. A failing write throws
    // before it adds anything, so the file keeps what it had.
    void write(std::string_view bytes) override {
        if (disk_.writes_fail) {
            throw Failure(error::disk_full);
        }
        bytes_ += bytes;
    }
    // Counted before the throw, so that a close that fails is still seen as tried.
    void close() override {
        ++disk_.closes;
        if (disk_.closes_fail) {
            throw Failure(error::device_io_error);
        }
    }

  private:
    MemoryDisk& disk_;
    std::string& bytes_;
    std::size_t position_ = 0;
};

// Input needs the file to exist; output creates it or empties it. Append has no branch of its own:
// files[name] makes a missing file empty and leaves an existing one as it is, and write adds at
// the end.
std::unique_ptr<HostFile> MemoryDisk::open(std::string_view dos_name, OpenMode mode) {
    std::string name(dos_name);
    if (mode == OpenMode::input && !files.contains(name)) {
        throw Failure(error::file_not_found);
    }
    if (mode == OpenMode::output) {
        files[name].clear();
    }
    return std::make_unique<MemoryFile>(*this, files[name]);
}

// Chunk sizes that put the edge of a read at every byte, inside a CR LF pair, and nowhere.
const std::vector<std::size_t> chunk_sizes = {1, 2, 4096};

// Runs through the alphabet over and over, so neighbouring characters differ and a piece that
// starts one place too early or late does not compare equal, as it would in a run of one letter.
std::string letters(std::size_t count, std::size_t first = 0) {
    std::string text;
    for (std::size_t i = first; i < first + count; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// Here lines holds what each read_line gives until the end of the data, so a long line takes up
// several entries.
struct LineCase {
    std::string name;
    std::string content;
    std::vector<std::string> lines;
};

// Lines longer than the 255 characters one read gives. The expected pieces share a character: for
// 510 letters they start at offsets 0, 254 and 508 and have 255, 255 and 2 letters.
const std::string long_300 = letters(300);
const std::string long_510 = letters(510);
// Filler that puts a chosen character exactly at the 255th place, or ends a line exactly there.
const std::string a254(254, 'a');
const std::string a255(255, 'a');

// A line over 255 characters comes in pieces. An ordinary 255th character ends one piece and also
// begins the next; a blank, tab or comma there is not repeated, and blanks after it are skipped.
// So 254 a's and ",,bb" give the a's with one comma, then ",bb". Blanks running to the end of the
// line still leave an empty last piece, while a line of exactly 255 leaves none. Literals are
// split after \x1a because a hex escape would take in a following e or a as another digit.
const std::vector<LineCase> line_cases = {
    {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
    {"LF only", "ab\ncd\n", {"ab", "cd"}},
    {"CR alone", "ab\rcd\r", {"ab", "cd"}},
    {"LF CR kept as data", "ab\n\rcd\r\nef\r\n", {"ab\n\rcd", "ef"}},
    {"every LF after a CR belongs to it; LF LF is an empty line",
     "ab\r\n\ncd\n\n",
     {"ab", "cd", ""}},
    {"CR LF LF, then an empty CR LF line", "ab\r\n\n\n\r\ncd", {"ab", "", "cd"}},
    {"LFs after a CR skipped even when a CR follows them", "ab\r\n\n\rcd\r\n", {"ab", "", "cd"}},
    {"CR LF LF at the end leaves no data", "ab\r\n\n", {"ab"}},
    {"empty lines", "\r\n\r\n", {"", ""}},
    {"last line without line end", "ab\r\ncd", {"ab", "cd"}},
    {"Ctrl-Z ends the data",
     "ab\r\ncd\x1a"
     "ef\r\ngh\r\n",
     {"ab", "cd"}},
    {"Ctrl-Z right after a CR", "ab\r\x1a\n", {"ab"}},
    {"Ctrl-Z first",
     "\x1a"
     "ab\r\n",
     {}},
    {"empty file", "", {}},
    {"300 letters", long_300 + "\r\n", {long_300.substr(0, 255), long_300.substr(254)}},
    {"510 letters",
     long_510,
     {long_510.substr(0, 255), long_510.substr(254, 255), long_510.substr(508)}},
    {"blanks at the 255th character", a254 + " \t bb\r\n", {a254 + " ", "bb"}},
    {"blanks from the 255th character to the end of the data", a254 + "   ", {a254 + " ", ""}},
    {"blanks from the 255th character to a Ctrl-Z", a254 + "  \x1a", {a254 + " ", ""}},
    {"blanks from the 255th character to the line end", a254 + "  \r\n", {a254 + " ", ""}},
    {"tab at the 255th character", a254 + "\tbb\r\n", {a254 + "\t", "bb"}},
    {"comma at the 255th character", a254 + ",,bb\r\n", {a254 + ",", ",bb"}},
    {"exactly 255 characters", a255 + "\r\nx\r\n", {a255, "x"}},
    {"exactly 255 characters, LF only", a255 + "\nx", {a255, "x"}},
    {"exactly 255 characters, CR LF LF", a255 + "\r\n\nx", {a255, "x"}},
    {"exactly 255 characters at the end", a255, {a255}},
    {"LF CR across the 255th character", a254 + "\n\rbc\r\n", {a254 + "\n", "\n\rbc"}},
};

TEST(ChannelReadLine, SplitsLinesByTheHostLineEnds) {
    for (const auto& c : line_cases) {
        for (std::size_t chunk : chunk_sizes) {
            SCOPED_TRACE(c.name + ", reads of " + std::to_string(chunk));
            MemoryDisk disk;
            disk.chunk = chunk;
            disk.files["IN.TXT"] = c.content;
            Channels channels(disk);
            channels.open_file(1, "IN.TXT", OpenMode::input);
            std::vector<std::string> lines;
            // The bound on the count lets at most one line too many through, so a channel that
            // never reports its end fails the comparison instead of looping for ever.
            while (!channels.at_end(1) && lines.size() <= c.lines.size()) {
                lines.push_back(channels.read_line(1));
            }
            EXPECT_EQ(lines, c.lines);
            // Once the data is used up a further read must fail, not give an empty line; this
            // holds for the empty file too.
            EXPECT_EQ(failure_number([&] { channels.read_line(1); }), error::input_past_end);
        }
    }
}

TEST(ChannelReadBytes, IgnoresLineEndsAndCtrlZ) {
    MemoryDisk disk;
    disk.chunk = 3;
    // The length is given because the text has a zero byte inside, where a plain literal would be
    // cut off.
    disk.files["IMAGE.SCR"] = std::string("\xfd\r\n\x1a\0ab", 7);
    Channels channels(disk);
    channels.open_file(1, "IMAGE.SCR", OpenMode::input);
    // Five bytes asked for from a disk that gives three at a time: the channel has to join reads
    // to fill the request.
    EXPECT_EQ(channels.read_bytes(1, 5), std::string("\xfd\r\n\x1a\0", 5));
    // Asking for more than is left gives what there is, and asking at the end gives an empty
    // string. Unlike read_line, read_bytes does not fail there.
    EXPECT_EQ(channels.read_bytes(1, 100), "ab");
    EXPECT_EQ(channels.read_bytes(1, 100), "");
}

// A text file read in an encoding: its lines as code page 437 bytes, and the characters that
// came out as "?", by line.
struct EncodingCase {
    // In unmapped, lines count from 1 and each character is held as its bytes in the file, before
    // it became a question mark.
    std::string name;
    TextEncoding encoding;
    std::string content;
    std::vector<std::string> lines;
    std::vector<std::pair<int, std::string>> unmapped;
};

// The PC's own bytes: a box corner and rule, "é" (82h), "ñ" (A4h), "½" (ABh).
const std::string pc_box_line = "\xC9\xCD\xCD\xBB R\x82ponse a\xA4o \xAB";
const std::string bom = "\xEF\xBB\xBF";

// In the forced UTF-8 case the box line starts C9 CD CD BB. C9 and the first CD are not followed
// by a continuation byte, so each becomes a question mark alone; CD BB is a well-formed character
// that the code page lacks, so the two bytes become one. Four bytes thus give three marks and
// three entries in unmapped.
const std::vector<EncodingCase> encoding_cases = {
    {"code page 437 under auto stays byte for byte",
     TextEncoding::detected,
     "plain\r\n" + pc_box_line +
         "\r\n\xB3 \xDA\xC4\xBF \x81"
         "ber\r\n",
     {"plain", pc_box_line,
      "\xB3 \xDA\xC4\xBF \x81"
      "ber"},
     {}},
    {"UTF-8 under auto becomes the PC's bytes",
     TextEncoding::detected,
     "plain\r\n╔══╗ Réponse año ½\r\n│ ┌─┐ über\r\n",
     {"plain", pc_box_line,
      "\xB3 \xDA\xC4\xBF \x81"
      "ber"},
     {}},
    {"ASCII alone is the same either way", TextEncoding::detected, "a\r\nb\n", {"a", "b"}, {}},
    {"a byte order mark is not part of the first line",
     TextEncoding::detected,
     bom + ".response SHEET.TXT\r\nRéponse\r\n",
     {".response SHEET.TXT", "R\x82ponse"},
     {}},
    {"a byte order mark says UTF-8 even before bytes that are none",
     TextEncoding::detected,
     bom + "ok\r\nbad \x82 byte\r\n",
     {"ok", "bad ? byte"},
     {{2, "\x82"}}},
    {"a byte order mark before ASCII alone",
     TextEncoding::detected,
     bom + "only ascii\n",
     {"only ascii"},
     {}},
    {"no code in the code page: each character is ? on its own line",
     TextEncoding::detected,
     "one\r\n\r\n€ and ’\r\nfine é\nlast ✓",
     {"one", "", "? and ?", "fine \x82", "last ?"},
     {{3, "€"}, {3, "’"}, {5, "✓"}}},
    {"an LF that a CR follows is data, and so is that CR",
     TextEncoding::detected,
     "a\n\rb\r\n€ x\n\r\n✓",
     {"a\n\rb", "? x\n\r", "?"},
     {{2, "€"}, {3, "✓"}}},
    {"a picture that would steer the reading of lines stays out",
     TextEncoding::detected,
     "☺ ◙ ♀ → ○ ↑\r\n",
     {"\x01 ? ? ? ? \x18"},
     {{1, "◙"}, {1, "♀"}, {1, "→"}, {1, "○"}}},
    {"forced code page 437 reads UTF-8 bytes as they are, but never the mark",
     TextEncoding::code_page_437,
     bom + "é\r\n",
     {"\xC3\xA9"},
     {}},
    {"forced UTF-8 makes each byte that is none a ?, and takes what is UTF-8 by chance",
     TextEncoding::utf8,
     "x\r\n" + pc_box_line + "\r\n",
     {"x", "??? R?ponse a?o ?"},
     {{2, "\xC9"}, {2, "\xCD"}, {2, "ͻ"}, {2, "\x82"}, {2, "\xA4"}, {2, "\xAB"}}},
    {"line ends counted the way lines are read: CR LF LF is one",
     TextEncoding::detected,
     "a\r\n\nb\rc\n\n€\r\n",
     {"a", "b", "c", "", "?"},
     {{5, "€"}}},
};

TEST(ChannelTextEncoding, LinesAndCharactersWithoutACode) {
    for (const auto& c : encoding_cases) {
        for (std::size_t chunk : chunk_sizes) {
            SCOPED_TRACE(c.name + ", reads of " + std::to_string(chunk));
            MemoryDisk disk;
            disk.chunk = chunk;
            disk.files["IN.TXT"] = c.content;
            Channels channels(disk);
            // Encodings are looked at only through open_text_file; the plain open_file has no such
            // argument.
            channels.open_text_file(1, "IN.TXT", c.encoding);
            std::vector<std::string> lines;
            while (!channels.at_end(1) && lines.size() <= c.lines.size()) {
                lines.push_back(channels.read_line(1));
            }
            EXPECT_EQ(lines, c.lines);
            // Taken after the last line has been read, so the list covers the whole file, in the
            // order the characters stand in it.
            std::vector<std::pair<int, std::string>> unmapped;
            for (const UnmappedInFile& character : channels.take_unmapped_characters()) {
                EXPECT_EQ(character.file, "IN.TXT");
                unmapped.emplace_back(character.line, character.character);
            }
            EXPECT_EQ(unmapped, c.unmapped);
            EXPECT_TRUE(channels.take_unmapped_characters().empty()); // each said once
        }
    }
}

// A long file of ASCII lines ended as `line_end` says, then characters without a code on the
// next line but one and two lines further; when `pad_to_block_edge`, the last ASCII line is
// padded so that its line end is split by the edge of the channel's 4,096-byte read-ahead.
struct DeepCase {
    // Each line end in the list must close exactly one line, because the expected line numbers are
    // worked out from ascii_lines alone.
    std::string name;
    std::vector<std::string> line_ends; // taken in turn
    int ascii_lines;
    bool pad_to_block_edge = false;
};

std::string deep_file(const DeepCase& c) {
    std::string text;
    for (int line = 1; line <= c.ascii_lines; ++line) {
        const std::string& end = c.line_ends[static_cast<std::size_t>(line) % c.line_ends.size()];
        // Lengths vary with the line number, so that line ends fall at many different places
        // against the edges of the reads.
        std::string words = "line " + std::to_string(line) + " " + letters(line % 40);
        if (c.pad_to_block_edge && line == c.ascii_lines) {
            // Finds the first multiple of 4,096 beyond the text so far, and pads up to one byte
            // before it. With 10,000 bytes the edge is 12,288: the dots bring the text to 12,287,
            // so the line end's first byte is the last of one block and its second opens the next.
            // The edge is strictly greater than the length, so the count of dots cannot go below
            // zero.
            std::size_t edge = (text.size() + words.size() + 4096) / 4096 * 4096;
            words.append(edge - 1 - text.size() - words.size(), '.');
        }
        text += words + end;
    }
    // Three more lines: the first and third have a character without a code, the middle one has a
    // character the code page does have, and the last has no line end.
    return text + "€ deep\r\nfine é\n✓ last";
}

TEST(ChannelTextEncoding, CharactersDeepInALongFileNameTheirLines) {
    // Cases that look as if they held several line ends still make one line per entry: the LFs
    // after a CR belong to it, and in LF CR LF only the last LF ends the line.
    const std::vector<DeepCase> cases = {
        {"CR LF", {"\r\n"}, 5000},
        {"LF alone", {"\n"}, 5000},
        {"CR alone", {"\r"}, 3000},
        {"CR LF LF and LF in turn", {"\r\n\n", "\n"}, 4000},
        {"CR LF across the read-ahead's edge", {"\r\n"}, 700, true},
        {"CR LF LF across the read-ahead's edge", {"\r\n\n"}, 700, true},
        {"LF CR as data, then LF", {"\n\r\n"}, 4000},
        {"LF CR as data, then LF, across the read-ahead's edge", {"\n\r\n"}, 700, true},
    };
    for (const DeepCase& c : cases) {
        for (std::size_t chunk : chunk_sizes) {
            SCOPED_TRACE(c.name + ", reads of " + std::to_string(chunk));
            MemoryDisk disk;
            disk.chunk = chunk;
            disk.files["LONG.TXT"] = deep_file(c);
            Channels channels(disk);
            channels.open_text_file(1, "LONG.TXT", TextEncoding::detected);
            int lines = 0;
            while (!channels.at_end(1)) {
                channels.read_line(1);
                // A piece that another one follows is not counted, so a line adds one however many
                // reads it takes.
                lines += channels.piece_follows(1) ? 0 : 1; // the padded line comes in pieces
            }
            EXPECT_EQ(lines, c.ascii_lines + 3);
            std::vector<std::pair<int, std::string>> unmapped;
            for (const UnmappedInFile& character : channels.take_unmapped_characters()) {
                unmapped.emplace_back(character.line, character.character);
            }
            // The line between these two must not appear, since its character has a code.
            const std::vector<std::pair<int, std::string>> expected = {{c.ascii_lines + 1, "€"},
                                                                       {c.ascii_lines + 3, "✓"}};
            EXPECT_EQ(unmapped, expected);
        }
    }
}

// Files that are no text (screen images, call stack files) keep every byte, a mark included.
TEST(ChannelTextEncoding, PlainOpenKeepsEveryByte) {
    MemoryDisk disk;
    disk.files["IMAGE.SCR"] = bom + "é\r\n";
    Channels channels(disk);
    channels.open_file(1, "IMAGE.SCR", OpenMode::input);
    // The accented letter stays two bytes, and the line end is returned with the rest.
    EXPECT_EQ(channels.read_bytes(1, 100), bom + "é\r\n");
}

// One read of a field: 'T' for read_field_text, 'N' for read_field_number (expected as text).
struct FieldRead {
    // The tests treat a kind other than 'T' as a number.
    char kind;
    std::string expected;
};

struct FieldCase {
    std::string name;
    std::string content;
    std::vector<FieldRead> reads;
};

// Each read uses up its field and the delimiter after it. A blank ends a number but not an
// unquoted text, and blanks before a comma go with that comma, so " 12 , -3 " is two fields with
// no empty one between. Of 300 quoted letters, 255 are returned; the other 45 and the closing
// quote are passed over up to the comma, which is why the next read gives 5.
const std::vector<FieldCase> field_cases = {
    {"call stack file start",
     "\"LESSON.TVK\"\r\n12,0,1,0,3\r\n",
     {{'T', "LESSON.TVK"}, {'N', "12"}, {'N', "0"}, {'N', "1"}, {'N', "0"}, {'N', "3"}}},
    {"label line",
     "17,\"a label, with comma\"\r\n-4\r\n",
     {{'N', "17"}, {'T', "a label, with comma"}, {'N', "-4"}}},
    {"text after a closing quote is skipped",
     "  \"in\" out,next\r\n",
     {{'T', "in"}, {'T', "next"}}},
    {"unquoted text keeps inner and trailing blanks",
     "\t plain text ,x\nlast",
     {{'T', "plain text "}, {'T', "x"}, {'T', "last"}}},
    {"empty fields", ",\r\n\r\n", {{'T', ""}, {'T', ""}, {'T', ""}}},
    {"blanks around numbers",
     " 12 , -3 \r\n4\n5",
     {{'N', "12"}, {'N', "-3"}, {'N', "4"}, {'N', "5"}}},
    {"a blank ends a number", "1 2,3\r\n", {{'N', "1"}, {'N', "2"}, {'N', "3"}}},
    {"malformed number is 0", "abc,7\r\n", {{'N', "0"}, {'N', "7"}}},
    {"LF only and CR alone end fields",
     "1\n2\r\"x\"\n3",
     {{'N', "1"}, {'N', "2"}, {'T', "x"}, {'N', "3"}}},
    {"quoted text stops at 255 characters",
     "\"" + std::string(300, 'q') + "\",5\r\n",
     {{'T', std::string(255, 'q')}, {'N', "5"}}},
};

TEST(ChannelFields, ReadCommaSeparatedFields) {
    for (const auto& c : field_cases) {
        for (std::size_t chunk : chunk_sizes) {
            SCOPED_TRACE(c.name + ", reads of " + std::to_string(chunk));
            MemoryDisk disk;
            disk.chunk = chunk;
            disk.files["IN.TXT"] = c.content;
            Channels channels(disk);
            channels.open_file(1, "IN.TXT", OpenMode::input);
            for (const auto& read : c.reads) {
                std::string got = read.kind == 'T' ? channels.read_field_text(1)
                                                   : std::to_string(channels.read_field_number(1));
                EXPECT_EQ(got, read.expected);
            }
            // The line end after the last field has to be used up with that field, or one more
            // empty field would seem to follow.
            EXPECT_TRUE(channels.at_end(1));
            EXPECT_EQ(failure_number([&] { channels.read_field_text(1); }), error::input_past_end);
            EXPECT_EQ(failure_number([&] { channels.read_field_number(1); }),
                      error::input_past_end);
        }
    }
}

TEST(ChannelFields, NumberOutOfRangeIsOverflow) {
    MemoryDisk disk;
    // One above 32767, the largest value of a signed 16-bit number. Text that is no number gives 0
    // instead, so only the range is an error here.
    disk.files["IN.TXT"] = "32768\r\n";
    Channels channels(disk);
    channels.open_file(1, "IN.TXT", OpenMode::input);
    EXPECT_EQ(failure_number([&] { channels.read_field_number(1); }), error::overflow);
}

// One field read where a field may run long: what it gives, or the error it fails with.
struct LongFieldCase {
    std::string name;
    std::string content;
    char kind; // 'T' read_field_text, 'N' read_field_number (its value as text)
    std::string expected;
    // Zero means that the read is expected to succeed.
    int failure = 0;
};

// A field, the blanks before it and what a read passes over after it hold 255 characters at
// most; past that the read fails as a file that ends inside a field does, so that a file
// without a delimiter (zeros, a damaged call stack file) can neither fill memory nor keep the
// run reading.
TEST(ChannelFields, FieldReadsStopAt255Characters) {
    // About four million characters, far past the limit, so a read that went on to the end of the
    // file would show.
    const std::string endless_x(1 << 22, 'x');
    // The cases sit in pairs on both sides of the limit. Blanks are counted apart from the field
    // they precede: 255 blanks and an "a" are 256 characters together and still read. Leading
    // zeros do count, so 254 zeros and a 7 give 7, while one more zero fails.
    const std::vector<LongFieldCase> cases = {
        {"text of 255 characters", std::string(255, 't') + ",5", 'T', std::string(255, 't')},
        {"text of 256 characters", std::string(256, 't') + ",5", 'T', "", error::input_past_end},
        {"text without a delimiter", endless_x, 'T', "", error::input_past_end},
        {"zeros", std::string(1 << 22, '\0'), 'T', "", error::input_past_end},
        {"number of 255 characters", std::string(254, '0') + "7,5", 'N', "7"},
        {"number of 256 characters", std::string(255, '0') + "7,5", 'N', "", error::input_past_end},
        {"number without a delimiter", std::string(1 << 22, '1'), 'N', "", error::input_past_end},
        {"255 blanks before a field", std::string(255, ' ') + "a,5", 'T', "a"},
        {"256 blanks before a field", std::string(256, ' ') + "a,5", 'T', "",
         error::input_past_end},
        {"blanks without end after a number", "5" + std::string(1 << 22, ' '), 'N', "",
         error::input_past_end},
        {"a quoted text that never closes", "\"" + endless_x, 'T', "", error::input_past_end},
        {"text without end after a closing quote", "\"in\"" + endless_x, 'T', "",
         error::input_past_end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDisk disk;
        disk.files["IN.TXT"] = c.content;
        Channels channels(disk);
        channels.open_file(1, "IN.TXT", OpenMode::input);
        // Stays empty when the read throws, because the assignment is never reached; that is why
        // failing cases expect an empty text.
        std::string got;
        int failure = failure_number([&] {
            got = c.kind == 'T' ? channels.read_field_text(1)
                                : std::to_string(channels.read_field_number(1));
        });
        EXPECT_EQ(failure, c.failure);
        // Compared inside EXPECT_TRUE so that a mismatch prints the length and the first 20
        // characters, where EXPECT_EQ could print millions.
        EXPECT_TRUE(got == c.expected) << got.size() << " characters: " << got.substr(0, 20);
    }
}

struct NumberFieldCase {
    int value;
    int width;
    std::string expected;
};

TEST(ChannelWrite, NumberFieldIsRightAlignedOrMarkedWhenTooWide) {
    // The minus sign takes a place: -1234 just fills a width of 5, but -12345 needs 6. A number
    // that does not fit is written whole, with a percent sign before it and a blank after it, so
    // the output grows wider than asked instead of losing digits.
    const std::vector<NumberFieldCase> cases = {
        {0, 5, "    0"},         {7, 5, "    7"}, {-1234, 5, "-1234"}, {32767, 5, "32767"},
        {-12345, 5, "%-12345 "}, {-5, 3, " -5"},  {123, 2, "%123 "},   {-32768, 6, "-32768"},
        {5, 0, "%5 "},           {12, 1, "%12 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.width));
        MemoryDisk disk;
        Channels channels(disk);
        channels.open_file(3, "SHEET", OpenMode::output);
        channels.write_number_field(3, c.value, c.width);
        // Written text may still be held in the channel, so the file is looked at only after the
        // close.
        channels.close_file(3);
        EXPECT_EQ(disk.files["SHEET"], c.expected);
    }
}

TEST(ChannelWrite, WritesEveryFormAndAppendExtends) {
    MemoryDisk disk;
    disk.files["OUT"] = "old\r\n";
    Channels channels(disk);
    channels.open_file(2, "OUT", OpenMode::append);
    channels.write_text(2, "ab");
    channels.write_spaces(2, 2);
    channels.write_number(2, 5);
    channels.write_separator(2);
    channels.write_number(2, -5);
    channels.write_separator(2);
    channels.write_quoted(2, "q, r");
    channels.write_line_end(2);
    channels.close_file(2);
    // Numbers go out with no blanks around them, and the comma inside the quoted text is kept, so
    // the quotes are what makes it one field.
    EXPECT_EQ(disk.files["OUT"], "old\r\nab  5,-5,\"q, r\"\r\n");

    channels.open_file(2, "OUT", OpenMode::output);
    channels.write_text(2, "new");
    channels.close_file(2);
    EXPECT_EQ(disk.files["OUT"], "new");
}

// The 3,000 numbers have 10,890 digits and, with their line ends, make 16,890 bytes; however the
// channel divides this into writes, nothing may be lost or change its order.
TEST(ChannelWrite, LongOutputIsCompleteWhenTheChannelCloses) {
    MemoryDisk disk;
    Channels channels(disk);
    channels.open_file(1, "BIG", OpenMode::output);
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        channels.write_number(1, i);
        channels.write_line_end(1);
        expected += std::to_string(i) + "\r\n";
    }
    channels.close_file(1);
    EXPECT_EQ(disk.files["BIG"], expected);
}

TEST(ChannelOpen, RefusesBusyChannelEmptyNameAndTooManyFiles) {
    MemoryDisk disk;
    disk.files["A"] = "first\r\n";
    Channels channels(disk);
    channels.open_file(1, "A", OpenMode::input);
    EXPECT_EQ(failure_number([&] { channels.open_file(1, "B", OpenMode::output); }),
              error::file_already_open);
    // The refused open must leave the file already on the channel open and at its place.
    EXPECT_EQ(channels.read_line(1), "first");
    EXPECT_EQ(failure_number([&] { channels.open_file(2, "", OpenMode::output); }),
              error::bad_file_name);
    EXPECT_EQ(failure_number([&] { channels.open_file(2, "MISSING", OpenMode::input); }),
              error::file_not_found);
    // Neither failed open may leave the channel taken, or the loop below could not use it.
    EXPECT_FALSE(channels.is_open(2));

    // Channel 1 is still open and counts too, so filling channels 2 up to the limit reaches it
    // exactly.
    for (int channel = 2; channel <= Channels::open_limit; ++channel) {
        channels.open_file(channel, "F" + std::to_string(channel), OpenMode::output);
    }
    const int one_too_many = Channels::open_limit + 1;
    EXPECT_EQ(failure_number([&] { channels.open_file(one_too_many, "X", OpenMode::output); }),
              error::too_many_files);
    channels.close_file(2);
    // The same channel number opens once another file is closed: the limit is on how many files
    // are open, not on how high a number may be.
    channels.open_file(one_too_many, "X", OpenMode::output);
    EXPECT_TRUE(channels.is_open(one_too_many));
}

TEST(ChannelModes, WrongDirectionIsBadFileModeAndClosedChannelIsAFailure) {
    MemoryDisk disk;
    disk.files["IN"] = "x\r\n";
    Channels channels(disk);
    channels.open_file(1, "IN", OpenMode::input);
    channels.open_file(2, "OUT", OpenMode::output);
    // The operations are kept as functions, so that each runs inside failure_number and not while
    // the table is built.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"write to input", [&] { channels.write_text(1, "x"); }},
        {"line end to input", [&] { channels.write_line_end(1); }},
        {"read from output", [&] { channels.read_line(2); }},
        {"field from output", [&] { channels.read_field_number(2); }},
        {"at_end of output", [&] { channels.at_end(2); }},
    };
    for (const auto& [name, operation] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failure_number(operation), error::bad_file_mode);
    }
    // A channel that was never opened gives a different error from one open in the wrong
    // direction, for reading and writing alike.
    EXPECT_EQ(failure_number([&] { channels.read_line(9); }), error::file_system_failure);
    EXPECT_EQ(failure_number([&] { channels.write_text(9, "x"); }), error::file_system_failure);
}

TEST(ChannelClose, FailuresPropagateAndEveryChannelIsClosed) {
    MemoryDisk disk;
    Channels channels(disk);
    // Closing a channel that is not open does nothing and does not fail.
    channels.close_file(7);
    channels.open_file(1, "A", OpenMode::output);
    channels.write_text(1, "buffered");
    // Turned on after write_text has returned: the text is still held in the channel, so the
    // failure first shows when the close writes it out.
    disk.writes_fail = true;
    EXPECT_EQ(failure_number([&] { channels.close_file(1); }), error::disk_full);
    // A close that fails still frees the channel.
    EXPECT_FALSE(channels.is_open(1));

    disk.writes_fail = false;
    disk.closes_fail = true;
    for (int channel = 1; channel <= 3; ++channel) {
        channels.open_file(channel, "F" + std::to_string(channel), OpenMode::output);
    }
    // Set back to zero so that only the closes made by close_all_files are counted.
    disk.closes = 0;
    EXPECT_EQ(failure_number([&] { channels.close_all_files(); }), error::device_io_error);
    // The first failure must not stop the loop over the channels: all three files are closed, and
    // the error reaches the caller as well.
    EXPECT_EQ(disk.closes, 3);
    for (int channel = 1; channel <= 3; ++channel) {
        EXPECT_FALSE(channels.is_open(channel));
    }
}

TEST(ChannelClose, DestructorSwallowsCloseFailures) {
    MemoryDisk disk;
    disk.closes_fail = true;
    // The channels live only inside this block, so their destructor runs within the check. An
    // exception that left a destructor would end the whole test program.
    EXPECT_NO_THROW({
        Channels channels(disk);
        channels.open_file(1, "A", OpenMode::output);
        channels.write_text(1, "x");
    });
    // The held text reaches the file before the close that fails, so swallowing the failure loses
    // no data here.
    EXPECT_EQ(disk.files["A"], "x");
}

// The channels over the host's disk: a temporary directory mounted as drive C.
class ChannelsOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tovek-channels-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer, and pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        store_.mount('c', root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string contents(const fs::path& name) {
        // Opened as binary, so that CR LF is compared as it stands on the disk.
        std::ifstream in(root_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
    DosFileStore store_;
};

TEST_F(ChannelsOnDisk, CallStackFileRoundTripAndDelete) {
    Channels channels(store_);
    channels.open_file(1, "C:\\TOVEK1.STK", OpenMode::output);
    channels.write_quoted(1, "LESSON.TVK");
    channels.write_line_end(1);
    for (int value : {12, 0, 1, 0, -3}) {
        // Puts a comma before each number but the first. It knows the first by its value, so 12
        // must not occur again in the list.
        if (value != 12) {
            channels.write_separator(1);
        }
        channels.write_number(1, value);
    }
    channels.write_line_end(1);
    channels.close_file(1);
    EXPECT_EQ(contents("TOVEK1.STK"), "\"LESSON.TVK\"\r\n12,0,1,0,-3\r\n");

    // The same file under a lower-case name without the backslash: the store has to find it
    // whichever way the name is written.
    channels.open_file(1, "c:tovek1.stk", OpenMode::input);
    EXPECT_EQ(channels.read_field_text(1), "LESSON.TVK");
    std::vector<int> numbers;
    for (int i = 0; i < 5; ++i) {
        numbers.push_back(channels.read_field_number(1));
    }
    // The quoted name and its line end were used up by the text read, so the numbers start cleanly
    // on the second line.
    EXPECT_EQ(numbers, (std::vector<int>{12, 0, 1, 0, -3}));
    EXPECT_TRUE(channels.at_end(1));
    channels.close_file(1);

    channels.delete_file("C:\\Tovek1.Stk");
    EXPECT_FALSE(fs::exists(root_ / "TOVEK1.STK"));
    // With the file gone, a second delete and an open for input both report that it is not found;
    // neither passes quietly.
    EXPECT_EQ(failure_number([&] { channels.delete_file("C:\\TOVEK1.STK"); }),
              error::file_not_found);
    EXPECT_EQ(failure_number([&] { channels.open_file(1, "C:\\TOVEK1.STK", OpenMode::input); }),
              error::file_not_found);
}

} // namespace
} // namespace tovek
