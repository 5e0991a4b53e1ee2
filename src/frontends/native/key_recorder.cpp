#include "frontends/native/key_recorder.hpp"

#include "machine/new_file.hpp"

namespace tovek {

std::string headless_bytes_of(Key key) {
    if (!key.has_character()) {
        return std::string(1, '\0') + static_cast<char>(key.scan_code);
    }
    if (key == keys::enter || key.character == '\n') {
        return "\n"; // a carriage return would take a line feed after it with it
    }
    if (key.character == 127) {
        return "\b"; // Backspace, whichever code the terminal sent
    }
    return std::string(1, static_cast<char>(key.character));
}

// Each key is written as it is taken, so a run that is cut off still leaves its keys.
std::optional<Key> KeyRecordingHost::wait_key(std::optional<std::chrono::milliseconds> timeout) {
    std::optional<Key> key = inner_.wait_key(timeout);
    if (key) {
        *out_ << headless_bytes_of(*key);
        out_->flush();
    }
    return key;
}

void KeyRecordingHost::run_over(RunResult& result) {
    inner_.run_over(result);
    if (!out_->flush() && result.message.empty()) {
        result.message = "cannot write the keys";
        if (result.status == RunStatus::lesson_ended) {
            result.status = RunStatus::lesson_error;
        }
    }
}

std::unique_ptr<Host> record_keys_in_file(Host& inner, const std::string& file) {
    return std::make_unique<KeyRecordingHost>(inner, std::make_unique<OutputStream>(file));
}

} // namespace tovek
