#pragma once

#include "frontends/shared/picture_bytes.hpp"

#include <string>

namespace tovek {

// The picture in the file, as `read_picture_bytes` reads it; a file that does not start like a
// picture is not read further.
PictureRead read_picture(const std::string& file);

} // namespace tovek
