/*
 * Keeps a disk as two maps keyed by name, one of byte strings and one of repeating patterns, and
 * hands out file objects that work on what the maps hold. The calls that store or rename keep a
 * name in one map at most, so a lookup never has to choose between two files. A file object shares
 * ownership of its bytes with the map and reports its opening and closing to the store, so the
 * store must outlive it. Refusals are raised as Failure with the lesson language's error numbers.
 */
#include "support/memory_file_store.hpp"

#include "machine/failure.hpp"

#include <algorithm>

namespace tovek {

namespace {

// Counts itself open from its making to its close (or its end, if never closed).
class CountedFile : public HostFile {
  public:
    explicit CountedFile(MemoryFileStore& store) : store_(&store) { store.note_opened(); }
    ~CountedFile() override { release(); }
    CountedFile(const CountedFile&) = delete;
    CountedFile& operator=(const CountedFile&) = delete;

    void close() override {
        // Closing twice is an error, while destroying a file that is already closed is silent.
        if (!store_) {
            throw Failure(error::file_system_failure);
        }
        release();
    }

  protected:
    void check_open() const {
        if (!store_) {
            throw Failure(error::file_system_failure);
        }
    }

  private:
    // A null store_ means closed. Clearing it here keeps the destructor from lowering the count a
    // second time after an explicit close.
    void release() {
        if (store_) {
            store_->note_closed();
            store_ = nullptr;
        }
    }

    MemoryFileStore* store_;
};

// Reading moves position_, but writing goes to the end wherever that stands. Two files open on the
// same bytes see each other's additions.
class StoredFile : public CountedFile {
  public:
    StoredFile(MemoryFileStore& store, std::shared_ptr<std::string> bytes)
        : CountedFile(store), bytes_(std::move(bytes)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        check_open();
        // A count of 0 marks the end: 5 stored bytes read through a buffer of 4 come as 4, then 1,
        // then 0.
        std::size_t count = position_ < bytes_->size() ? bytes_->copy(buffer, size, position_) : 0;
        position_ += count;
        return count;
    }

    void write(std::string_view bytes) override {
        check_open();
        bytes_->append(bytes);
    }

  private:
    std::shared_ptr<std::string> bytes_;
    std::size_t position_ = 0;
};

class RepeatedFile : public CountedFile {
  public:
    RepeatedFile(MemoryFileStore& store, std::shared_ptr<const MemoryFileStore::Repeated> made)
        : CountedFile(store), made_(std::move(made)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        check_open();
        const std::string& pattern = made_->pattern;
        // position_ never passes the size, so this unsigned subtraction cannot wrap.
        std::size_t count = std::min(size, made_->size - position_);
        for (std::size_t i = 0; i < count; ++i) {
            // The index follows the place in the file, not in the buffer, so the pattern runs on
            // unbroken between reads: with "abc" and position 4 the first byte is "b".
            buffer[i] = pattern[(position_ + i) % pattern.size()];
        }
        position_ += count;
        return count;
    }

    void write(std::string_view bytes) override {
        if (!bytes.empty()) {
            throw Failure(error::access_denied);
        }
    }

  private:
    std::shared_ptr<const MemoryFileStore::Repeated> made_;
    std::size_t position_ = 0;
};

} // namespace

void MemoryFileStore::put(std::string name, std::string bytes) {
    // This must come before the next line, which moves the name away.
    repeated_.erase(name);
    files_.insert_or_assign(std::move(name), std::make_shared<std::string>(std::move(bytes)));
}

void MemoryFileStore::put_repeated(std::string name, std::string pattern, std::size_t size) {
    // An empty pattern would make the reader divide by zero, so it becomes a file of size 0 with a
    // one-character pattern.
    Repeated made = pattern.empty() ? Repeated{" ", 0} : Repeated{std::move(pattern), size};
    files_.erase(name);
    repeated_.insert_or_assign(std::move(name), std::make_shared<const Repeated>(made));
}

bool MemoryFileStore::holds(std::string_view name) const {
    return files_.contains(name) || repeated_.contains(name);
}

bool MemoryFileStore::folder_of_exists(std::string_view dos_name) {
    const std::size_t separator = dos_name.find_last_of("\\/");
    if (separator == std::string_view::npos) {
        return true;
    }
    // The separator stays in the prefix, so a file in "DIR2\" does not make "DIR\" exist.
    const std::string_view folder = dos_name.substr(0, separator + 1);
    const std::vector<std::string> all = names();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& name) { return name.starts_with(folder); });
}

std::vector<std::string> MemoryFileStore::names() const {
    std::vector<std::string> all;
    for (const auto& [name, bytes] : files_) {
        all.push_back(name);
    }
    for (const auto& [name, made] : repeated_) {
        all.push_back(name);
    }
    // Each map is in order by itself, but the two lists joined are not.
    std::sort(all.begin(), all.end());
    return all;
}

std::optional<std::string> MemoryFileStore::contents(std::string_view name) const {
    auto found = files_.find(name);
    if (found == files_.end()) {
        return std::nullopt;
    }
    return *found->second;
}

std::unique_ptr<HostFile> MemoryFileStore::open(std::string_view dos_name, OpenMode mode) {
    if (dos_name.empty()) {
        throw Failure(error::bad_file_name);
    }
    if (auto made = repeated_.find(dos_name); made != repeated_.end()) {
        if (mode != OpenMode::input) {
            throw Failure(error::access_denied);
        }
        return std::make_unique<RepeatedFile>(*this, made->second);
    }
    auto found = files_.find(dos_name);
    if (found == files_.end()) {
        if (mode == OpenMode::input) {
            throw Failure(error::file_not_found);
        }
        found = files_.emplace(std::string(dos_name), std::make_shared<std::string>()).first;
    } else if (mode == OpenMode::output) {
        // A fresh string replaces the old one instead of clearing it, so a file already open on
        // this name keeps its bytes.
        found->second = std::make_shared<std::string>();
    }
    return std::make_unique<StoredFile>(*this, found->second);
}

void MemoryFileStore::remove(std::string_view dos_name) {
    auto found = files_.find(dos_name);
    if (found != files_.end()) {
        files_.erase(found);
        return;
    }
    auto made = repeated_.find(dos_name);
    if (made == repeated_.end()) {
        throw Failure(error::file_not_found);
    }
    repeated_.erase(made);
}

void MemoryFileStore::rename(std::string_view from, std::string_view to) {
    auto moving = files_.find(from);
    if (moving == files_.end()) {
        // A repeated file is there but cannot be moved, hence a different error from a missing
        // one.
        throw Failure(holds(from) ? error::access_denied : error::file_not_found);
    }
    // Take a share before the entry is erased, or the bytes could go with it.
    std::shared_ptr<std::string> bytes = moving->second;
    files_.erase(moving);
    if (auto replaced = repeated_.find(to); replaced != repeated_.end()) {
        repeated_.erase(replaced);
    }
    files_.insert_or_assign(std::string(to), std::move(bytes));
}

std::unique_ptr<HostFile> MemoryFileStore::create_beside(std::string_view dos_name,
                                                         std::string& made_name) {
    if (dos_name.empty()) {
        throw Failure(error::bad_file_name);
    }
    std::string name;
    // The empty name forces a first pass. If "A.NEW1" is held, "A" gets "A.NEW2".
    for (int number = 1; name.empty() || holds(name); ++number) {
        name = std::string(dos_name) + ".NEW" + std::to_string(number);
    }
    made_name = name;
    // Opening for output stores an empty file at once, so the name counts as held from here on.
    return open(name, OpenMode::output);
}

void MemoryFileStore::note_opened() {
    ++open_files_;
    most_open_files_ = std::max(most_open_files_, open_files_);
}

void MemoryFileStore::note_closed() {
    --open_files_;
}

} // namespace tovek
