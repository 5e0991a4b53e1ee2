/*
 * Passes file work through to another store while counting it by kind, and throws in place of the
 * one call picked by `fail`. Files handed out are wrapped, so their reads, writes and closes go
 * into the same counters as the store's own opens, removals and renames. A fault has to be set
 * before the call it should hit.
 */
#include "support/faulty_file_store.hpp"

#include "machine/dos_file_store.hpp"
#include "machine/failure.hpp"

namespace tovek {

namespace {

// The enumerator's value is the index into `calls_`, so a new kind of operation needs one more
// place in that array.
std::size_t index_of(FileOperation operation) {
    return static_cast<std::size_t>(operation);
}

class FaultyFile : public HostFile {
  public:
    FaultyFile(FaultyFileStore& store, std::unique_ptr<HostFile> inner)
        : store_(store), inner_(std::move(inner)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        store_.count(FileOperation::read);
        return inner_->read(buffer, size);
    }

    // A write of nothing never reaches the disk, so it cannot fail there either.
    void write(std::string_view bytes) override {
        if (!bytes.empty()) {
            store_.count(FileOperation::write);
        }
        inner_->write(bytes);
    }

    void close() override {
        // The inner file is closed before the count can throw, so a failed close still releases
        // it.
        inner_->close();
        store_.count(FileOperation::close);
    }

  private:
    FaultyFileStore& store_;
    std::unique_ptr<HostFile> inner_;
};

} // namespace

void FaultyFileStore::fail(FileOperation operation, int nth, int host_errno) {
    // This replaces an earlier fault and resets no counts.
    fault_ = Fault{operation, nth, host_errno};
}

int FaultyFileStore::calls(FileOperation operation) const {
    return calls_[index_of(operation)];
}

void FaultyFileStore::count(FileOperation operation) {
    int call = ++calls_[index_of(operation)];
    // With nth 2, calls 1 and 3 go through and only call 2 throws.
    if (fault_ && fault_->operation == operation && fault_->nth == call) {
        throw Failure(error_number_of_errno(fault_->host_errno));
    }
}

std::unique_ptr<HostFile> FaultyFileStore::open(std::string_view dos_name, OpenMode mode) {
    count(FileOperation::open);
    return std::make_unique<FaultyFile>(*this, inner_.open(dos_name, mode));
}

void FaultyFileStore::remove(std::string_view dos_name) {
    count(FileOperation::remove);
    inner_.remove(dos_name);
}

void FaultyFileStore::rename(std::string_view from, std::string_view to) {
    count(FileOperation::rename);
    inner_.rename(from, to);
}

std::unique_ptr<HostFile> FaultyFileStore::create_beside(std::string_view dos_name,
                                                         std::string& made_name) {
    count(FileOperation::open);
    return std::make_unique<FaultyFile>(*this, inner_.create_beside(dos_name, made_name));
}

} // namespace tovek
