/*
 * Zips chosen files of a folder into a temporary file and returns it open. add_files only
 * registers a LazyFile for each path; the contents are read through read_lazily when zip_close
 * writes the archive. The temporary name is unlinked on return, and the data lives on for as long
 * as the descriptor is open.
 */
#include "classroom/folder_zips.hpp"

#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace tovek::classroom {

namespace {
// One file of the folder as libzip reads it when the archive is written: opened then, and
// closed once read.
struct LazyFile {
    std::filesystem::path place;
    int descriptor = -1;
    zip_error_t error{};
};

// Takes errno as it stands, so it must be called before anything else can change it.
zip_int64_t failed(LazyFile& file, int code) {
    zip_error_set(&file.error, code, errno);
    return -1;
}

zip_int64_t read_lazily(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    LazyFile& file = *static_cast<LazyFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // O_NOFOLLOW makes the open fail if the file has become a symbolic link since lstat looked
        // at it.
        file.descriptor = ::open(file.place.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        return file.descriptor < 0 ? failed(file, ZIP_ER_OPEN) : 0;
    case ZIP_SOURCE_READ: {
        ssize_t got = ::read(file.descriptor, data, length);
        return got < 0 ? failed(file, ZIP_ER_READ) : got;
    }
    case ZIP_SOURCE_CLOSE:
        ::close(file.descriptor);
        file.descriptor = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        struct stat status {};
        if (::lstat(file.place.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return failed(file, ZIP_ER_OPEN);
        }
        zip_stat_t* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = static_cast<zip_uint64_t>(status.st_size);
        stat->mtime = status.st_mtime;
        // Only the size and the time are marked as known; libzip ignores fields without their bit.
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file.error, data, length);
    case ZIP_SOURCE_FREE:
        // Still open only if libzip frees the source without closing it first; the -1 set on close
        // prevents a second close. The source owns its LazyFile, so it is deleted here.
        if (file.descriptor >= 0) {
            ::close(file.descriptor);
        }
        zip_error_fini(&file.error);
        delete &file;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        zip_error_set(&file.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The temporary file's name, removed when the work is done, whether it succeeded or not.
struct TemporaryName {
    std::string name;
    ~TemporaryName() { ::unlink(name.c_str()); }
};

bool add_files(zip_t* archive, const std::filesystem::path& folder, const std::string& top,
               const std::vector<std::string>& files) {
    for (const std::string& path : files) {
        auto* file = new LazyFile{folder / path};
        // Until the source exists the LazyFile is deleted by hand; afterwards freeing the source
        // deletes it. Once zip_file_add succeeds, the archive owns the source.
        zip_source_t* source = zip_source_function(archive, read_lazily, file);
        if (!source) {
            delete file;
            return false;
        }
        std::string name = top + "/" + path;
        if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return false;
        }
    }
    return true;
}
} // namespace

std::optional<OpenFile> folder_as_zip(const std::filesystem::path& folder, const std::string& top,
                                      const std::vector<std::string>& files) {
    if (files.empty()) {
        return std::nullopt;
    }
    std::error_code no_folder;
    TemporaryName temporary{
        (std::filesystem::temp_directory_path(no_folder) / "tovek-pack-XXXXXX").string()};
    // mkstemp replaces the XXXXXX in place and creates the file, so the name is taken before
    // libzip opens it by that name.
    int reserved = ::mkstemp(temporary.name.data());
    if (reserved < 0) {
        return std::nullopt;
    }
    ::close(reserved);
    int problem = 0;
    zip_t* archive = zip_open(temporary.name.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &problem);
    if (!archive) {
        return std::nullopt;
    }
    if (!add_files(archive, folder, top, files) || zip_close(archive) != 0) {
        zip_discard(archive); // still open: never closed, or its close failed
        return std::nullopt;
    }
    // The file is opened before `temporary` is destroyed and its name removed.
    return open_regular_file(temporary.name);
}

} // namespace tovek::classroom
