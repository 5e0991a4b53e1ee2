#pragma once

#include "console/keyboard.hpp"

#include <string>

namespace tovek {

// Keys from a string of bytes: a line feed is Enter, a byte 0 and the byte after it are a key
// without a character, every other byte is its own key. When they run out the student has
// gone: waiting or polling then ends the run as scripted input does.
class ScriptedKeys : public KeySource {
  public:
    explicit ScriptedKeys(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string wait_key() override;
    std::string poll_key() override { return wait_key(); }
    // The bytes not yet taken.
    std::size_t bytes_left() const { return bytes_.size() - at_; }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

} // namespace tovek
