#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovek {

// `size` characters of `letters`, chosen so that another run is unlikely to choose the same nor
// anyone to guess them: the tag that tells a new file beside another apart from those of other
// runs.
std::string random_tag(std::string_view letters, std::size_t size);

} // namespace tovek
