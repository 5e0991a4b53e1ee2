#include "frontends/web/web_host.hpp"

#include "frontends/web/built_in_glyphs.hpp"
#include "machine/code_page.hpp"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <string>

namespace tovek {

namespace {
// A wait for a key hands the tab back to the browser: the lesson resumes when the page gives a
// key or asks to stop (either wakes it), or when `timeout_ms` has passed (-1: no end).
EM_ASYNC_JS(void, sleep_until_woken_or, (int timeout_ms), {
    await new Promise(function(wake) {
        var timer = timeout_ms >= 0 ? setTimeout(wake, timeout_ms) : null;
        Module.tovekWakeKeyWait = function() {
            clearTimeout(timer);
            wake();
        };
    });
    Module.tovekWakeKeyWait = null;
});

EM_JS(void, wake_the_key_wait, (), {
    if (Module.tovekWakeKeyWait) {
        Module.tovekWakeKeyWait();
    }
});

EM_JS(void, tell_display_changed, (), {
    if (Module.onDisplayChanged) {
        Module.onDisplayChanged();
    }
});

EM_JS(void, tell_program_opened, (const char* name), {
    if (Module.onProgramOpened) {
        Module.onProgramOpened(UTF8ToString(name));
    }
});

// The record's bytes are copied out of the module's memory: the page keeps them after the run.
EM_JS(void, tell_record_added,
      (const char* sheet, const char* record, int record_size, const char* program), {
          if (Module.onRecordAdded) {
              Module.onRecordAdded(UTF8ToString(sheet), HEAPU8.slice(record, record + record_size),
                                   UTF8ToString(program));
          }
      });

// The transcript's UTF-8, all `size` bytes of it (a NUL written is text too); `waiting`: the
// lesson now waits, for a key or its end, on the row the text leaves unfinished.
EM_JS(void, tell_transcript_text, (const char* text, int size, int waiting), {
    if (Module.onTranscript) {
        var bytes = HEAPU8.subarray(text, text + size);
        Module.onTranscript(new TextDecoder().decode(bytes), waiting != 0);
    }
});

int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
    // Rounded up, so the wait never ends just before its time and has to wait again.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<decltype(left.count())>(left.count(), 0, INT_MAX));
}
} // namespace

void WebHost::give_key(Key key) {
    keys_.push_back(key);
    wake_the_key_wait();
}

void WebHost::ask_to_stop() {
    stop_asked_ = true;
    wake_the_key_wait();
}

void WebHost::end_if_stopped() const {
    if (stop_asked_) {
        throw RunEnded(RunStatus::interrupted);
    }
}

void WebHost::sleep_until_woken(std::optional<Clock::time_point> deadline) {
    sleep_until_woken_or(deadline ? milliseconds_until(*deadline) : -1);
    last_yield_ = Clock::now();
}

// Told as it comes while the lesson is busy, so that it never piles up; a wait is told even
// with nothing new, since the row it waits on is then a prompt.
void WebHost::tell_transcript(bool waiting) {
    if (waiting || !transcript_.kept().empty()) {
        std::string text = transcript_.take();
        tell_transcript_text(text.data(), static_cast<int>(text.size()), waiting ? 1 : 0);
    }
}

// Keys only come while the browser has the tab, so even a wait of no time gives it the tab
// once when the lesson has kept it for long.
std::optional<Key> WebHost::wait_key(std::optional<std::chrono::milliseconds> timeout) {
    tell_transcript(true);
    std::optional<Clock::time_point> deadline;
    if (timeout) {
        deadline = Clock::now() + *timeout;
    }
    bool slept = false;
    for (;;) {
        end_if_stopped();
        if (!keys_.empty()) {
            Key key = keys_.front();
            keys_.pop_front();
            return key;
        }
        Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline && (slept || now - last_yield_ < tab_time)) {
            return std::nullopt;
        }
        sleep_until_woken(deadline);
        slept = true;
    }
}

void WebHost::display_changed() {
    tell_display_changed();
    tell_transcript(false);
    if (Clock::now() - last_yield_ >= tab_time) {
        emscripten_sleep(0); // the browser draws, and takes the Stop button's click
        last_yield_ = Clock::now();
    }
}

const Glyphs& WebHost::glyphs() {
    return built_in_glyphs();
}

// The last display stays to be drawn once the run's own is gone; keys typed and never taken
// are not the next run's.
void WebHost::run_over(RunResult&) {
    tell_transcript(true);
    keys_.clear();
    if (running_display_) {
        last_display_.emplace(*running_display_);
        running_display_ = nullptr;
    }
}

void WebHost::on_program_opened(std::string_view name) {
    std::string utf8;
    append_utf8(utf8, name);
    tell_program_opened(utf8.c_str());
}

// The names are the code page's bytes, told to the page as text; the record stays bytes.
void WebHost::on_record_added(std::string_view sheet, std::string_view record,
                              std::string_view program) {
    std::string sheet_text;
    append_utf8(sheet_text, sheet);
    std::string program_text;
    append_utf8(program_text, program);
    tell_record_added(sheet_text.c_str(), record.data(), static_cast<int>(record.size()),
                      program_text.c_str());
}

} // namespace tovek
