#pragma once

#include "machine/code_page.hpp"
#include "machine/file_store.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovek {

// How every line written to a file ends.
inline constexpr std::string_view file_line_end = "\r\n";

// A number right-aligned in a field of `width` characters, as record sheets hold counters; one
// too wide for its field is marked with "%" and takes the room it needs.
std::string number_field(int value, int width);

// A character of a text file read as UTF-8 that code page 437 has no code for: it was read as
// "?". `line` is the file's own line number.
struct UnmappedInFile {
    std::string file;
    int line = 0;
    std::string character;
};

// The numbered file channels of the emulated PC: sequential text files read line by line or
// field by field, and written with CR LF line ends.
class Channels {
  public:
    // Defined where `Channel` is complete: the channel table needs its destructor.
    explicit Channels(FileStore& store);
    ~Channels();
    Channels(const Channels&) = delete;
    Channels& operator=(const Channels&) = delete;

    // Error 55 when the channel is open, 64 for an empty name, 67 past the open-file limit,
    // 53 for a missing input file, and the host's failures by their numbers.
    void open_file(int channel, std::string_view name, OpenMode mode);
    // Opens a text file for reading, its text taken as `encoding` says: UTF-8 is made code
    // page 437 once, as the file is read, and a byte order mark is never part of its first
    // line.
    void open_text_file(int channel, std::string_view name, TextEncoding encoding);
    void close_file(int channel);
    void close_all_files();
    bool is_open(int channel) const;

    // The next line without its line end; lines over 255 characters come in pieces; error 62
    // when nothing is left.
    std::string read_line(int channel);
    // True when the last line read was a piece of a longer one: the next read goes on with it.
    bool piece_follows(int channel);
    // True when an input channel has no more data (end of file or Ctrl-Z).
    bool at_end(int channel);
    std::string read_field_text(int channel);
    int16_t read_field_number(int channel);
    // Up to `count` raw bytes (screen images); fewer at the end of the file.
    std::string read_bytes(int channel, std::size_t count);

    void write_text(int channel, std::string_view text);
    void write_spaces(int channel, int count);
    void write_line_end(int channel);
    void write_number(int channel, int value);
    void write_quoted(int channel, std::string_view text);
    void write_separator(int channel);
    void write_number_field(int channel, int value, int width);

    void delete_file(std::string_view name);
    void rename_file(std::string_view from, std::string_view to);
    // Opens for output a new file in the folder of `name`, under a name of its own that no
    // file had, and gives that name (see `FileStore::create_beside`).
    std::string open_new_beside(int channel, std::string_view name);
    // Opens for reading the file this run made beside `name` and put in its place, whatever is
    // at that name now; `found` says whether another file has taken the name or the file was
    // written over meanwhile (see `FileStore::open_held`).
    void open_held_file(int channel, std::string_view name, HeldFile& found);
    // Removes `name` only while it is still the file this run holds there; words for standard
    // error when another's file there could not be left at that name.
    std::optional<std::string> delete_held_file(std::string_view name);

    // The characters of UTF-8 text files that came out as "?" since last asked, in order.
    std::vector<UnmappedInFile> take_unmapped_characters() {
        std::vector<UnmappedInFile> taken;
        taken.swap(unmapped_);
        return taken;
    }

    // How many channels may be open at once; one more is error 67 ("too many files").
    static constexpr int open_limit = 64;

  private:
    struct Channel;
    void check_can_open(int channel, std::string_view name) const;
    // Error 51 for a channel that is not open.
    Channel& open_channel(int channel);
    Channel& channel_for_reading(int channel);
    Channel& channel_for_writing(int channel);

    FileStore& store_;
    std::map<int, std::unique_ptr<Channel>> open_;
    std::vector<UnmappedInFile> unmapped_;
};

} // namespace tovek
