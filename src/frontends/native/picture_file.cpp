/*
 * Reads a picture file in two steps: a short start, enough to tell whether it looks like a
 * picture, then the rest in pieces, so that read_picture_bytes gets the whole.
 */
#include "frontends/native/picture_file.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tovek {

namespace {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

PictureRead unreadable(const char* problem) {
    return {PictureRead::Kind::unreadable, {}, problem};
}

} // namespace

PictureRead read_picture(const std::string& file) {
    File opened(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!opened) {
        return unreadable(std::strerror(errno));
    }
    std::vector<uint8_t> bytes(picture_start_size);
    // A file shorter than the start leaves only the bytes it has.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), opened.get()));
    if (!starts_like_a_picture(bytes)) {
        return {};
    }
    std::array<uint8_t, 64 * 1024> piece{};
    while (std::size_t got = std::fread(piece.data(), 1, piece.size(), opened.get())) {
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<long>(got));
    }
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    if (std::ferror(opened.get())) {
        return unreadable(std::strerror(errno));
    }
    return read_picture_bytes(bytes);
}

} // namespace tovek
