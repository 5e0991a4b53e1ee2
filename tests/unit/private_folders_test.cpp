#include "machine/private_folders.hpp"

#include "machine/descriptor.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace tovek {
namespace {

namespace fs = std::filesystem;

bool only_this_user_changes_folder(const fs::path& folder) {
    Descriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    EXPECT_TRUE(opened) << folder;
    return only_this_user_changes(opened.get());
}

// A folder of the user's own is changed by no one else unless its group or everyone may write
// to it without the sticky bit, which keeps each file to its owner; the system's folders are
// changed by no other user either.
TEST(PrivateFolders, OnlyTheOwnerOrTheStickyBitKeepsOthersOut) {
    std::string pattern = (fs::temp_directory_path() / "tovek-folders-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const struct {
        mode_t mode;
        bool only_this_user;
    } cases[] = {{0700, true},  {0755, true},  {0775, false}, {02775, false},
                 {0777, false}, {0757, false}, {01777, true}, {01770, true}};
    for (const auto& folder_case : cases) {
        SCOPED_TRACE(std::to_string(folder_case.mode));
        ASSERT_EQ(::chmod(folder.c_str(), folder_case.mode), 0);
        EXPECT_EQ(only_this_user_changes_folder(folder), folder_case.only_this_user);
    }
    fs::remove_all(folder);
    EXPECT_TRUE(only_this_user_changes_folder("/usr")) << "the system's own";
}

} // namespace
} // namespace tovek
