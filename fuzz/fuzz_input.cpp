/*
 * Cuts one string of bytes into a lesson, named files and typed keys, then stores all but the keys
 * on a memory disk. split_fuzz_input walks from mark to mark, with next_mark giving the end of
 * each section.
 */
#include "fuzz_input.hpp"

#include <algorithm>

namespace tovek {

namespace {
constexpr std::string_view file_mark = "\n%%FILE ";
constexpr std::string_view keys_mark = "\n%%KEYS\n";

// The offset of the next section mark at or after `from`, or the end of the data.
std::size_t next_mark(std::string_view data, std::size_t from) {
    std::size_t file = data.find(file_mark, from);
    std::size_t keys = data.find(keys_mark, from);
    // find gives npos, the largest value, when a mark is absent, so the minimum falls back to the
    // data's size.
    return std::min({file, keys, data.size()});
}
} // namespace

FuzzInput split_fuzz_input(std::string_view data) {
    FuzzInput input;
    std::size_t end = next_mark(data, 0);
    input.lesson = data.substr(0, end);
    while (end < data.size()) {
        std::string_view rest = data.substr(end);
        if (rest.starts_with(keys_mark)) {
            std::size_t next = next_mark(data, end + keys_mark.size());
            // Repeated sections are joined, and an empty one still sets the keys, unlike none at
            // all.
            input.keys = input.keys.value_or("");
            *input.keys += data.substr(end + keys_mark.size(), next - end - keys_mark.size());
            end = next;
            continue;
        }
        std::size_t name_start = end + file_mark.size();
        std::size_t name_end = std::min(data.find('\n', name_start), data.size());
        std::size_t next = next_mark(data, name_end);
        std::string_view name = data.substr(name_start, name_end - name_start);
        // When the name's newline also opens the next mark, name_end + 1 would pass `next`; the
        // minimum makes the body empty.
        std::size_t body = std::min(name_end + 1, next);
        input.files.emplace_back(name, data.substr(body, next - body));
        end = next;
    }
    return input;
}

void put_on_disk(const FuzzInput& input, MemoryFileStore& disk) {
    disk.put("LESSON.TVK", input.lesson);
    for (const auto& [name, bytes] : input.files) {
        disk.put(name, bytes);
    }
}

} // namespace tovek
