#pragma once

#include <string>
#include <string_view>

namespace tovek {

// How an output that could not be written is said: `what` names it ("the screen dump "), before
// its name, then the reason; a reason said already, empty, is not said again. Written here,
// whole, so that a module without the interpreter (the server) says it by the same rule.
inline std::string cannot_write_words(std::string_view what, std::string_view file,
                                      std::string_view reason) {
    std::string words = "cannot write ";
    words.append(what).append(file);
    if (!reason.empty()) {
        words.append(": ").append(reason);
    }
    return words;
}

} // namespace tovek
