#pragma once

#include <filesystem>
#include <optional>
#include <unistd.h>
#include <utility>

namespace tovek::classroom {

// A file descriptor open for reading, closed with its owner.
class OpenFile {
  public:
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    OpenFile(OpenFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    OpenFile& operator=(OpenFile&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~OpenFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int descriptor() const { return descriptor_; }
    // The descriptor, which the caller then closes.
    int release() { return std::exchange(descriptor_, -1); }

  private:
    int descriptor_;
};

// The regular file at that place, opened for reading without following a link; nothing when
// it cannot be.
std::optional<OpenFile> open_regular_file(const std::filesystem::path& place);

} // namespace tovek::classroom
