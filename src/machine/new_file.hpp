#pragma once

#include "machine/descriptor.hpp"

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace tovek {

// A file written whole into a new file beside the place it is for, and renamed into place
// only when asked: so that it is never seen half written, that a link of that name is
// replaced and never written through, and that several files go into place only once every
// one of them could be written. One never put in place is removed. One of the run's own
// descriptors, named exactly so (/dev/stdout, /dev/fd/N), is written through that descriptor;
// a file that is no regular one (a FIFO, a device), named as it is or through a link that may
// be written through (see `may_write_through`), is written as it is. The folders on the
// way are opened by the same rule for links.
class NewFile {
  public:
    // `what` names the file in the problem's words ("the screen dump "), before its name.
    NewFile(std::string file, std::string_view bytes, std::string_view what = "");
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Why the bytes could not be written; nothing when they were.
    const std::optional<std::string>& problem() const { return problem_; }
    // Renames the new file to the file's name, replacing what had that name.
    std::optional<std::string> put_in_place();

  private:
    std::string cannot_write(int host_errno) const;

    std::string file_;
    std::string what_;
    Descriptor folder_;   // the folder the file goes in, opened once
    std::string name_;    // the file's name in that folder
    std::string written_; // the new file's name there, empty once it is gone or in place
    Descriptor held_;     // keeps the new file held until it is in place
    std::optional<std::string> problem_;
};

// An output written as the run goes (a trace, the keys taken), by the same rules as a
// `NewFile`, but put in place as it is opened, so that a run cut off leaves what it wrote.
// A stream that could not be opened, or a write that failed, sets its bad bit.
class OutputStream : public std::ostream {
  public:
    explicit OutputStream(const std::string& file);
    ~OutputStream() override;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // The host's reason for the last failure to open or write; empty while there was none.
    const std::string& problem() const { return buffer_.problem; }

  private:
    struct Buffer : std::streambuf {
        Buffer() { setp(bytes, bytes + sizeof bytes); }
        int descriptor = -1;
        std::string problem;
        char bytes[4096];
        int_type overflow(int_type c) override;
        int sync() override;
    };
    Buffer buffer_;
};

} // namespace tovek
