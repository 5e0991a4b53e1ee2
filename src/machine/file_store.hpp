#pragma once

#include "machine/failure.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tovek {

enum class OpenMode { input, output, append };

// What became of a file this run wrote and holds, when it is read back: still as written, put
// out of its name by another file, or written over in place (on a disk that ignores modes).
enum class HeldFile { as_written, replaced, changed };

// One open file of the host, as a stream of bytes. Failures raise `Failure` with the
// lesson language's error number.
class HostFile {
  public:
    virtual ~HostFile() = default;
    // Up to `size` bytes into `buffer`; 0 at the end of the file.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Every byte, or a failure (61 when the disk takes fewer than given).
    virtual void write(std::string_view bytes) = 0;
    virtual void close() = 0;
};

// Where a lesson's files live, named the DOS way. The real one maps names onto the host's
// directories; tests can put a store of their own in its place.
class FileStore {
  public:
    virtual ~FileStore() = default;
    virtual std::unique_ptr<HostFile> open(std::string_view dos_name, OpenMode mode) = 0;
    // Removes the file; a file held by this run is let go once it is gone.
    virtual void remove(std::string_view dos_name) = 0;
    // Gives the file `from` the name `to`, replacing any file of that name. A file made by
    // `create_beside` takes the name `to` exactly as written, keeps its hold under it, and never
    // replaces a file that another run holds (`Failure::held_file`).
    virtual void rename(std::string_view from, std::string_view to) = 0;
    // A new file for writing in the folder of `dos_name`, under a name that no file had (the
    // name of `dos_name` exactly as written, and a tag), made without following a link; its DOS
    // name goes to `made_name`, though a host may leave it with no name in the folder until it
    // is renamed. It is held by this run until it is removed or the run ends, so that another
    // run cannot take its place meanwhile.
    virtual std::unique_ptr<HostFile> create_beside(std::string_view dos_name,
                                                    std::string& made_name) = 0;
    // The file this run made with `create_beside` and holds under `dos_name`, read from its
    // start as this run wrote it, whatever is now at that name or in the file; `found` says
    // what became of it. A store that holds no files opens the name.
    virtual std::unique_ptr<HostFile> open_held(std::string_view dos_name, HeldFile& found) {
        found = HeldFile::as_written;
        return open(dos_name, OpenMode::input);
    }
    // Lets go of the file held under `dos_name`, and removes the name only while it still
    // leads to that file: another's file of that name stays. Words for standard error when that
    // file could not be left at its name.
    virtual std::optional<std::string> remove_held(std::string_view dos_name) {
        remove(dos_name);
        return std::nullopt;
    }
    // Removes, from each folder in which this run made a file with `create_beside`, the files
    // that runs killed while writing left beside a name that `made_beside` knows, once no run
    // holds them (see `remove_left_behind`). It looks through whole folders, so a run does it
    // once, at its end, where no student waits for it. A store that holds no files has none.
    virtual void remove_left_beside(const std::function<bool(std::string_view)>& made_beside) {
        (void)made_beside;
    }
    // Whether the folder that a file named `dos_name` would be in exists and is a folder;
    // nothing is written, so a check can ask of a teacher's folders. A store that holds no
    // folders has only the current one.
    virtual bool folder_of_exists(std::string_view dos_name) {
        return dos_name.find_first_of("\\/:") == std::string_view::npos;
    }
};

} // namespace tovek
