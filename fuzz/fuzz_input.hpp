#pragma once

#include "support/memory_file_store.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovek {

// A fuzz input read as a small disk and a keyboard: the lesson's bytes come first, then any
// number of sections, each begun by a line "%%FILE name" (a file of that name on the disk) or
// "%%KEYS" (the bytes typed). A seed made from a golden lesson therefore reads as its lesson,
// the files beside it and its keys. Without a "%%KEYS" section the student types a name only.
struct FuzzInput {
    std::string lesson;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<std::string> keys;
};

FuzzInput split_fuzz_input(std::string_view data);

// Puts the input's lesson (as LESSON.TVK) and its files on a memory disk.
void put_on_disk(const FuzzInput& input, MemoryFileStore& disk);

} // namespace tovek
