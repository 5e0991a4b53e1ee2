/*
 * Wraps an open file so that each successful write is also added to a shared string, and serves
 * such a string back through the same file interface without touching the disk.
 */
#include "machine/kept_bytes_files.hpp"

#include <algorithm>
#include <utility>

namespace tovek {

namespace {

class KeepingFile : public HostFile {
  public:
    KeepingFile(std::unique_ptr<HostFile> file, std::shared_ptr<std::string> kept)
        : file_(std::move(file)), kept_(std::move(kept)) {}
    std::size_t read(char* buffer, std::size_t size) override { return file_->read(buffer, size); }
    void write(std::string_view bytes) override {
        // The file goes first: if it throws, for instance on a full disk, `kept_` gains nothing
        // from that write.
        file_->write(bytes);
        kept_->append(bytes);
    }
    void close() override { file_->close(); }

  private:
    std::unique_ptr<HostFile> file_;
    // Shared with the caller, so the bytes can still be read after this object is destroyed.
    std::shared_ptr<std::string> kept_;
};

class BytesFile : public HostFile {
  public:
    explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        // `position_` never passes the size, so the subtraction cannot wrap: 10 bytes read 4 at a
        // time give 4, 4, 2, then 0 for the end.
        std::size_t count = std::min(size, bytes_.size() - position_);
        std::copy_n(bytes_.data() + position_, count, buffer);
        position_ += count;
        return count;
    }
    // Closing writes what is pending, which is nothing for a file opened to read.
    void write(std::string_view bytes) override {
        if (!bytes.empty()) {
            throw Failure(error::bad_file_mode);
        }
    }
    void close() override {}

  private:
    std::string bytes_;
    std::size_t position_ = 0;
};

} // namespace

std::unique_ptr<HostFile> keeping_bytes(std::unique_ptr<HostFile> file,
                                        std::shared_ptr<std::string> kept) {
    return std::make_unique<KeepingFile>(std::move(file), std::move(kept));
}

std::unique_ptr<HostFile> reading_bytes(std::string bytes) {
    return std::make_unique<BytesFile>(std::move(bytes));
}

} // namespace tovek
