#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// A file written whole into a new file beside the place it is for, and renamed into place
// only when asked: so that it is never seen half written, that a link of that name is
// replaced and never written through, and that several files go into place only once every
// one of them could be written. One never put in place is removed.
class NewFile {
  public:
    NewFile(std::string file, std::string_view bytes);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Why the bytes could not be written; nothing when they were.
    const std::optional<std::string>& problem() const { return problem_; }
    // Renames the new file to the file's name, replacing what had that name.
    std::optional<std::string> put_in_place();

  private:
    std::string file_;
    std::string written_; // the new file's name, empty once it is gone or in place
    std::optional<std::string> problem_;
};

} // namespace tovek
