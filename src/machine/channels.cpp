#include "machine/channels.hpp"

#include "machine/failure.hpp"
#include "machine/text.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

namespace tovek {

namespace {

constexpr int no_byte = -1;
constexpr int ctrl_z = 26;
constexpr std::size_t longest_line = 255;
// A field of a comma-separated file holds at most this many characters, and so do the blanks
// before it and whatever a field read passes over after it.
constexpr std::size_t longest_field = 255;
constexpr std::size_t read_chunk = 4096;
constexpr std::size_t write_chunk = 4096;

// The bytes that can end a line or the data; every other byte is copied as it stands.
constexpr auto ends_plain_run = [] {
    std::array<bool, 256> ends{};
    ends['\r'] = ends['\n'] = ends[ctrl_z] = true;
    return ends;
}();

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}

// A number as the files hold it: digits with "-" when negative, no sign blank.
std::string digits_of(int value) {
    std::string text = number_to_text(value);
    return text.front() == ' ' ? text.substr(1) : text;
}

// The line ends in the bytes passed so far, taken as a line read takes them (`is_line_end`,
// `skip_line_end`, `read_line`): a CR with the LFs after it, or an LF that no CR follows; an LF
// that a CR follows is data, and so is that CR. A byte's meaning can wait on the next one, which
// may come in the next piece.
struct LineEndCount {
    int count = 0;
    bool after_cr = false;   // in the LFs after a line's CR
    bool lf_waiting = false; // an LF whose meaning the next byte decides

    void pass(std::string_view bytes) {
        for (char c : bytes) {
            if (lf_waiting) {
                lf_waiting = false;
                if (c == '\r') {
                    continue; // LF CR: both data
                }
                ++count;
            } else if (after_cr && c == '\n') {
                continue;
            }
            after_cr = c == '\r';
            lf_waiting = c == '\n';
            count += after_cr ? 1 : 0;
        }
    }
    // Bytes that hold no CR or LF: they end a CR's run of LFs, and make a waiting LF a line end.
    void pass_no_line_end() { pass("."); }
    // The number of the line that the next byte is on.
    int line_here() const { return 1 + count + (lf_waiting ? 1 : 0); }
};

} // namespace

std::string number_field(int value, int width) {
    std::string digits = digits_of(value);
    std::size_t room = static_cast<std::size_t>(std::max(width, 0));
    if (digits.size() > room) {
        return "%" + digits + " ";
    }
    return std::string(room - digits.size(), ' ') + digits;
}

namespace {
// Every block of an ASCII file is looked at, so eight bytes are taken at a time.
bool has_byte_beyond_ascii(std::string_view bytes) {
    uint64_t high_bits = 0;
    std::size_t at = 0;
    for (; at + sizeof high_bits <= bytes.size(); at += sizeof high_bits) {
        uint64_t eight;
        std::memcpy(&eight, bytes.data() + at, sizeof eight);
        high_bits |= eight;
    }
    for (; at < bytes.size(); ++at) {
        high_bits |= static_cast<uint8_t>(bytes[at]);
    }
    return (high_bits & 0x8080808080808080ULL) != 0;
}
} // namespace

// One open channel. Input is read ahead in chunks so that line ends can be told apart by
// looking a byte or two further; output is collected and handed to the file in chunks.
struct Channels::Channel {
    Channel(OpenMode open_mode, std::unique_ptr<HostFile> host_file)
        : mode(open_mode), file(std::move(host_file)) {}

    // How a text channel takes its file's bytes (see `TextEncoding`). As long as they are ASCII
    // they read the same either way; at the first byte beyond it the rest of the file is read and
    // the encoding settled, so an ASCII file still streams and the PC's files read as before.
    struct TextReading {
        std::string file_name;
        TextEncoding encoding = TextEncoding::bytes;
        bool settled = true;
        bool at_file_start = true;
        bool byte_order_mark_seen = false;
        // Line ends in the bytes read past before the encoding settled, so that a character
        // without a code can name its line. The reads count them where they stop at them
        // anyway, so a long ASCII file costs no count over its bytes of its own.
        LineEndCount lines_passed;
        std::vector<UnmappedInFile>* unmapped = nullptr;
    };

    OpenMode mode;
    std::unique_ptr<HostFile> file;
    std::string input;
    std::size_t position = 0;
    bool file_ended = false;
    bool piece_resumes = false; // the last read was a long line's piece, cut where it stands
    std::string output;
    TextReading text;

    // Makes `count` unread bytes available, unless the file ends first.
    bool fill(std::size_t count) {
        while (input.size() - position < count && !file_ended) {
            drop_read_bytes();
            read_chunk_in();
        }
        return input.size() - position >= count;
    }

    void drop_read_bytes() {
        input.erase(0, position);
        position = 0;
    }

    std::size_t append_next_chunk() {
        char chunk[read_chunk];
        std::size_t got = file->read(chunk, sizeof chunk);
        file_ended = got == 0;
        input.append(chunk, got);
        return got;
    }

    void read_chunk_in() {
        std::size_t from = input.size();
        std::size_t got = append_next_chunk();
        if (text.encoding == TextEncoding::bytes) {
            return;
        }
        if (text.at_file_start && got > 0) {
            text.at_file_start = false;
            while (input.size() < byte_order_mark.size() && !file_ended) {
                append_next_chunk(); // a mark that comes a byte at a time, from a slow pipe
            }
            if (input.starts_with(byte_order_mark)) {
                input.erase(0, byte_order_mark.size()); // an editor's mark, not the lesson's
                text.byte_order_mark_seen = true;
            }
        }
        if (!text.settled && has_byte_beyond_ascii(std::string_view(input).substr(from))) {
            settle_encoding(from);
        }
    }

    // The bytes before `from` are ASCII; the rest of the file decides, and is made code page
    // 437 at once when it is UTF-8.
    void settle_encoding(std::size_t from) {
        text.settled = true;
        while (!file_ended) {
            append_next_chunk();
        }
        std::string_view rest = std::string_view(input).substr(from);
        bool as_utf8 =
            text.encoding == TextEncoding::utf8 || text.byte_order_mark_seen || is_valid_utf8(rest);
        if (!as_utf8) {
            return;
        }
        std::vector<UnmappedCharacter> unmapped;
        std::string converted = code_page_text_of(rest, unmapped);
        note_unmapped(from, unmapped);
        input.replace(from, std::string::npos, converted);
    }

    // Each character the code page lacks, with the number of the file line it is on.
    void note_unmapped(std::size_t from, const std::vector<UnmappedCharacter>& unmapped) {
        LineEndCount lines = text.lines_passed;
        std::size_t counted_to = position; // the bytes read ahead were not passed yet
        for (const UnmappedCharacter& character : unmapped) {
            std::size_t at = from + character.offset;
            lines.pass(std::string_view(input).substr(counted_to, at - counted_to));
            counted_to = at;
            if (text.unmapped) {
                text.unmapped->push_back({text.file_name, lines.line_here(), character.character});
            }
        }
    }

    int raw_byte(std::size_t offset) {
        return fill(offset + 1) ? static_cast<unsigned char>(input[position + offset]) : no_byte;
    }

    // Text reads stop at Ctrl-Z: it and everything after it are not data.
    int byte_at(std::size_t offset) {
        int c = raw_byte(offset);
        return c == ctrl_z ? no_byte : c;
    }

    void skip(std::size_t count) {
        if (!text.settled) {
            text.lines_passed.pass(std::string_view(input).substr(position, count));
        }
        position += count;
    }

    bool at_data_end() { return byte_at(0) == no_byte; }

    // A line ends at a CR, or at an LF that no CR follows (files written on Unix); an LF
    // followed by a CR is data.
    bool is_line_end(std::size_t offset) {
        int c = byte_at(offset);
        return c == '\r' || (c == '\n' && byte_at(offset + 1) != '\r');
    }

    // Passes over the line end here: a CR with every LF after it (CR LF LF is one line end),
    // or a lone LF.
    void skip_line_end() {
        if (byte_at(0) != '\r') {
            skip(1);
            return;
        }
        skip(1);
        while (byte_at(0) == '\n') {
            skip(1);
        }
    }

    bool at_field_end() { return at_data_end() || byte_at(0) == ',' || is_line_end(0); }

    void skip_blanks() {
        while (is_blank(byte_at(0))) {
            skip(1);
        }
    }

    // Passes over the rest of a field and the comma or line end after it.
    void skip_rest_of_field() {
        for (std::size_t passed = 0; !at_field_end(); skip(1)) {
            count_field_character(passed);
        }
        if (byte_at(0) == ',') {
            skip(1);
        } else if (is_line_end(0)) {
            skip_line_end();
        }
    }

    // A long line's next piece starts again at the character that ended the last one, so
    // the channel still holds it; blanks there are passed over and a comma there is dropped.
    void resume_piece() {
        if (!piece_resumes) {
            return;
        }
        piece_resumes = false;
        if (is_blank(byte_at(0))) {
            skip_blanks();
        } else if (byte_at(0) == ',') {
            skip(1);
        }
    }

    std::string read_line() {
        if (at_data_end()) {
            throw Failure(error::input_past_end);
        }
        resume_piece();
        std::string line;
        bool cr_is_data = false;
        for (;;) {
            if (!cr_is_data) {
                take_plain_bytes(line);
            }
            int c = byte_at(0);
            if (c == no_byte) {
                break;
            }
            if (!cr_is_data && is_line_end(0)) {
                skip_line_end();
                return line;
            }
            cr_is_data = c == '\n';
            line += static_cast<char>(c);
            if (line.size() == longest_line) {
                return finish_longest_piece(std::move(line));
            }
            skip(1);
        }
        return line;
    }

    // Copies the run of bytes that can neither end the line nor stop the data, as far as the
    // buffer holds them, and stops short of the 255th character, which the piece rule decides.
    void take_plain_bytes(std::string& line) {
        std::size_t room = longest_line - 1 - std::min(line.size(), longest_line - 1);
        std::size_t end = position + std::min(room, input.size() - position);
        std::size_t run = position;
        while (run < end && !ends_plain_run[static_cast<uint8_t>(input[run])]) {
            ++run;
        }
        line.append(input, position, run - position);
        if (run != position && !text.settled) {
            text.lines_passed.pass_no_line_end();
        }
        position = run;
    }

    // `line` holds 255 characters, the last of them still unread. A line that ends there comes
    // back whole; a longer one is cut, and the next read starts again at that character
    // (`resume_piece`).
    std::string finish_longest_piece(std::string line) {
        bool goes_on = line.back() == '\n' || (byte_at(1) != no_byte && !is_line_end(1));
        if (goes_on) {
            piece_resumes = true;
            return line;
        }
        skip(1);
        if (is_line_end(0)) {
            skip_line_end();
        }
        return line;
    }

    // A field that goes on past its bound (a file of zeros, a damaged call stack file) fails as
    // a file that ends inside a field does, before it can fill memory or keep a stop waiting.
    void count_field_character(std::size_t& count) {
        if (++count > longest_field) {
            throw Failure(error::input_past_end);
        }
    }

    void skip_field_blanks() {
        for (std::size_t passed = 0; is_blank(byte_at(0)); skip(1)) {
            count_field_character(passed);
        }
    }

    std::string read_field_text() {
        if (at_data_end()) {
            throw Failure(error::input_past_end);
        }
        resume_piece();
        skip_field_blanks();
        std::string field;
        if (byte_at(0) == '"') {
            skip(1);
            for (int c = byte_at(0); c != no_byte && c != '"' && field.size() < longest_line;
                 c = byte_at(0)) {
                field += static_cast<char>(c);
                skip(1);
            }
        } else {
            for (std::size_t taken = 0; !at_field_end(); skip(1)) {
                count_field_character(taken);
                field += static_cast<char>(byte_at(0));
            }
        }
        skip_rest_of_field();
        return field;
    }

    std::string read_number_text() {
        if (at_data_end()) {
            throw Failure(error::input_past_end);
        }
        resume_piece();
        skip_field_blanks();
        std::string text;
        for (std::size_t taken = 0; !at_field_end() && !is_blank(byte_at(0)); skip(1)) {
            count_field_character(taken);
            text += static_cast<char>(byte_at(0));
        }
        skip_field_blanks();
        if (at_field_end()) {
            skip_rest_of_field();
        }
        return text;
    }

    std::string read_bytes(std::size_t count) {
        std::string bytes;
        while (bytes.size() < count && fill(1)) {
            std::size_t taken = std::min(count - bytes.size(), input.size() - position);
            bytes.append(input, position, taken);
            skip(taken);
        }
        return bytes;
    }

    void write(std::string_view bytes) {
        output += bytes;
        if (output.size() >= write_chunk) {
            flush();
        }
    }

    void flush() {
        file->write(output);
        output.clear();
    }

    void close() {
        flush();
        file->close();
    }
};

Channels::Channels(FileStore& store) : store_(store) {}

Channels::~Channels() {
    try {
        close_all_files();
    } catch (...) {
        // The run is over; a file that cannot be closed now has no one left to tell.
    }
}

void Channels::open_file(int channel, std::string_view name, OpenMode mode) {
    check_can_open(channel, name);
    open_.emplace(channel, std::make_unique<Channel>(mode, store_.open(name, mode)));
}

void Channels::open_text_file(int channel, std::string_view name, TextEncoding encoding) {
    check_can_open(channel, name);
    auto opened = std::make_unique<Channel>(OpenMode::input, store_.open(name, OpenMode::input));
    Channel::TextReading& text = opened->text;
    text.file_name = name;
    text.encoding = encoding;
    text.settled = encoding != TextEncoding::detected && encoding != TextEncoding::utf8;
    text.unmapped = &unmapped_;
    open_.emplace(channel, std::move(opened));
}

void Channels::check_can_open(int channel, std::string_view name) const {
    if (channel < 1) {
        throw Failure(error::file_system_failure);
    }
    if (is_open(channel)) {
        throw Failure(error::file_already_open);
    }
    if (name.empty()) {
        throw Failure(error::bad_file_name);
    }
    if (open_.size() >= static_cast<std::size_t>(open_limit)) {
        throw Failure(error::too_many_files);
    }
}

// The channel is free again even when its file fails to close.
void Channels::close_file(int channel) {
    auto closing = open_.extract(channel);
    if (!closing.empty()) {
        closing.mapped()->close();
    }
}

void Channels::close_all_files() {
    std::exception_ptr first_failure;
    while (!open_.empty()) {
        try {
            close_file(open_.begin()->first);
        } catch (...) {
            if (!first_failure) {
                first_failure = std::current_exception();
            }
        }
    }
    if (first_failure) {
        std::rethrow_exception(first_failure);
    }
}

bool Channels::is_open(int channel) const {
    return open_.contains(channel);
}

std::string Channels::read_line(int channel) {
    return channel_for_reading(channel).read_line();
}

bool Channels::piece_follows(int channel) {
    return channel_for_reading(channel).piece_resumes;
}

bool Channels::at_end(int channel) {
    return channel_for_reading(channel).at_data_end();
}

std::string Channels::read_field_text(int channel) {
    return channel_for_reading(channel).read_field_text();
}

int16_t Channels::read_field_number(int channel) {
    return text_to_number(channel_for_reading(channel).read_number_text());
}

std::string Channels::read_bytes(int channel, std::size_t count) {
    return channel_for_reading(channel).read_bytes(count);
}

void Channels::write_text(int channel, std::string_view text) {
    channel_for_writing(channel).write(text);
}

void Channels::write_spaces(int channel, int count) {
    write_text(channel, std::string(static_cast<std::size_t>(std::max(count, 0)), ' '));
}

void Channels::write_line_end(int channel) {
    write_text(channel, file_line_end);
}

void Channels::write_number(int channel, int value) {
    write_text(channel, digits_of(value));
}

void Channels::write_quoted(int channel, std::string_view text) {
    write_text(channel, "\"" + std::string(text) + "\"");
}

void Channels::write_separator(int channel) {
    write_text(channel, ",");
}

void Channels::write_number_field(int channel, int value, int width) {
    write_text(channel, number_field(value, width));
}

void Channels::delete_file(std::string_view name) {
    store_.remove(name);
}

void Channels::rename_file(std::string_view from, std::string_view to) {
    store_.rename(from, to);
}

std::string Channels::open_new_beside(int channel, std::string_view name) {
    check_can_open(channel, name);
    std::string made_name;
    open_.emplace(channel, std::make_unique<Channel>(OpenMode::output,
                                                     store_.create_beside(name, made_name)));
    return made_name;
}

void Channels::open_held_file(int channel, std::string_view name, HeldFile& found) {
    check_can_open(channel, name);
    open_.emplace(channel,
                  std::make_unique<Channel>(OpenMode::input, store_.open_held(name, found)));
}

std::optional<std::string> Channels::delete_held_file(std::string_view name) {
    return store_.remove_held(name);
}

Channels::Channel& Channels::open_channel(int channel) {
    auto found = open_.find(channel);
    if (found == open_.end()) {
        throw Failure(error::file_system_failure);
    }
    return *found->second;
}

Channels::Channel& Channels::channel_for_reading(int channel) {
    Channel& open = open_channel(channel);
    if (open.mode != OpenMode::input) {
        throw Failure(error::bad_file_mode);
    }
    return open;
}

Channels::Channel& Channels::channel_for_writing(int channel) {
    Channel& open = open_channel(channel);
    if (open.mode == OpenMode::input) {
        throw Failure(error::bad_file_mode);
    }
    return open;
}

} // namespace tovek
