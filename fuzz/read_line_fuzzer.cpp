// The channel readers on arbitrary file bytes: lines in pieces of at most 255 characters, or
// fields, each read taking something, until the data ends.
#include "fuzz_checks.hpp"
#include "machine/channels.hpp"
#include "machine/failure.hpp"
#include "support/memory_file_store.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovek {
namespace {
constexpr std::size_t longest_piece = 255;
constexpr char ctrl_z = 26;

// Line by line; a piece never holds the Ctrl-Z that ends the data.
void read_lines(Channels& channels, std::size_t size) {
    std::size_t reads = 0;
    while (!channels.at_end(1)) {
        std::string line = channels.read_line(1);
        require(line.size() <= longest_piece, "a piece holds at most 255 characters");
        require(line.find(ctrl_z) == std::string::npos, "Ctrl-Z ends the data");
        require(++reads <= size, "every read takes at least one byte");
    }
}

// Field by field, text and numbers by turns as the data's first byte chooses; a number may
// overflow, a field that runs past 255 characters fails as input past the end, and reading
// ends when nothing is left.
void read_fields(Channels& channels, std::size_t size, bool numbers_first) {
    std::size_t reads = 0;
    bool number = numbers_first;
    while (!channels.at_end(1)) {
        try {
            if (number) {
                channels.read_field_number(1);
            } else {
                std::string field = channels.read_field_text(1);
                require(field.size() <= longest_piece, "a field holds at most 255 characters");
                require(field.find(ctrl_z) == std::string::npos, "Ctrl-Z ends the data");
            }
        } catch (const Failure& failure) {
            bool by_size = number && failure.number() == error::overflow;
            require(by_size || failure.number() == error::input_past_end,
                    "a field fails only by its value's size or by its length");
        }
        number = !number;
        require(++reads <= size, "every field read takes at least one byte");
    }
}

int failure_of_reading_past_the_end(Channels& channels) {
    try {
        channels.read_line(1);
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}
} // namespace
} // namespace tovek

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tovek;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFileStore disk;
    disk.put("FILE.TXT", bytes);
    {
        Channels channels(disk);
        channels.open_file(1, "FILE.TXT", OpenMode::input);
        if (size > 0 && (data[0] & 3) == 0) {
            read_fields(channels, size, (data[0] & 4) != 0);
        } else {
            read_lines(channels, size);
        }
        require(failure_of_reading_past_the_end(channels) == error::input_past_end,
                "a read past the end is error 62");
        channels.close_file(1);
    }
    require(disk.open_files() == 0, "the channel closes its file");
    return 0;
}
