#include "frontends/window/window_display.hpp"
#include "frontends/window/window_host.hpp"
#include "frontends/window/window_keys.hpp"
#include "frontends/window/window_timing.hpp"
#include "support/terminal_keys.hpp"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace tovek {

// How gtest says what this is when a case fails.
void PrintTo(const KeyPress& press, std::ostream* out) {
    *out << "does " << static_cast<int>(press.does) << ", key " << int{press.key.character} << "/"
         << int{press.key.scan_code} << (press.drops_its_text ? ", drops its text" : "");
}

namespace {

using Does = KeyPress::Does;

std::vector<std::string> window_keys(SDL_Keycode key, uint16_t modifiers) {
    KeyPress press = key_press(key, modifiers);
    if (press.does != Does::gives_key) {
        return {};
    }
    return {written(press.key)};
}

struct SameKeyCase {
    SDL_Keycode key;
    uint16_t modifiers;
    std::string terminal_sends; // what a terminal (xterm and the like) sends for that key
};

// A key pressed in the window gives the lesson what the same key gives it at a terminal.
TEST(WindowKeys, AreTheKeysTheTerminalGives) {
    const std::vector<SameKeyCase> cases = {
        {SDLK_RETURN, 0, "\r"},
        {SDLK_KP_ENTER, 0, "\r"},
        {SDLK_BACKSPACE, 0, "\x7f"},
        {SDLK_BACKSPACE, KMOD_LCTRL, "\b"},
        {SDLK_ESCAPE, 0, "\x1b"},
        {SDLK_TAB, 0, "\t"},
        {SDLK_TAB, KMOD_LSHIFT, "\x1b[Z"},
        {SDLK_UP, 0, "\x1b[A"},
        {SDLK_DOWN, 0, "\x1b[B"},
        {SDLK_RIGHT, 0, "\x1b[C"},
        {SDLK_LEFT, 0, "\x1b[D"},
        // Modifiers on the cursor keys change nothing the PC sees.
        {SDLK_UP, KMOD_LSHIFT, "\x1b[1;2A"},
        {SDLK_LEFT, KMOD_RCTRL, "\x1b[1;5D"},
        {SDLK_HOME, 0, "\x1b[H"},
        {SDLK_END, 0, "\x1b[F"},
        {SDLK_PAGEUP, 0, "\x1b[5~"},
        {SDLK_PAGEDOWN, 0, "\x1b[6~"},
        {SDLK_INSERT, 0, "\x1b[2~"},
        {SDLK_DELETE, 0, "\x1b[3~"},
        {SDLK_F1, 0, "\x1bOP"},
        {SDLK_F4, 0, "\x1bOS"},
        {SDLK_F5, 0, "\x1b[15~"},
        {SDLK_F6, 0, "\x1b[17~"},
        {SDLK_F10, 0, "\x1b[21~"},
        {SDLK_F12, 0, "\x1b[24~"},
        {SDLK_F2, KMOD_LSHIFT, "\x1b[1;2Q"},
        // Ctrl and a letter: its control code, which some PC keys share.
        {SDLK_a, KMOD_LCTRL, "\x01"},
        {SDLK_z, KMOD_RCTRL, "\x1a"},
        {SDLK_q, KMOD_LCTRL | KMOD_LSHIFT, "\x11"},
        {SDLK_h, KMOD_LCTRL, "\b"},
        {SDLK_i, KMOD_LCTRL, "\t"},
        {SDLK_j, KMOD_LCTRL, "\n"},
        {SDLK_m, KMOD_LCTRL, "\r"},
        // The keypad without Num Lock is the cursor keys; with it, it types digits (as text,
        // so the key itself gives nothing), and Shift turns that round.
        {SDLK_KP_8, 0, "\x1b[A"},
        {SDLK_KP_1, 0, "\x1b[F"},
        {SDLK_KP_7, 0, "\x1b[H"},
        {SDLK_KP_9, 0, "\x1b[5~"},
        {SDLK_KP_3, 0, "\x1b[6~"},
        {SDLK_KP_0, 0, "\x1b[2~"},
        {SDLK_KP_PERIOD, 0, "\x1b[3~"},
        {SDLK_KP_4, KMOD_NUM | KMOD_LSHIFT, "\x1b[D"},
        {SDLK_KP_4, KMOD_NUM, ""},
        {SDLK_KP_6, KMOD_LSHIFT, ""},
        {SDLK_KP_5, 0, "\x1b[E"},
        // Keys that type characters give them as text, never as the key.
        {SDLK_a, 0, ""},
        {SDLK_a, KMOD_LSHIFT, ""},
        {SDLK_1, KMOD_LCTRL, ""},
        {SDLK_SPACE, 0, ""},
        {SDLK_KP_PLUS, KMOD_NUM, ""},
        // Keys a PC has not.
        {SDLK_LSHIFT, KMOD_LSHIFT, ""},
        {SDLK_CAPSLOCK, 0, ""},
        {SDLK_PRINTSCREEN, 0, ""},
        {SDLK_F13, 0, "\x1b[25~"},
    };
    for (const SameKeyCase& test : cases) {
        EXPECT_EQ(window_keys(test.key, test.modifiers), terminal_keys(test.terminal_sends))
            << SDL_GetKeyName(test.key) << " with modifiers " << test.modifiers;
    }
}

struct PressCase {
    SDL_Keycode key;
    uint16_t modifiers;
    KeyPress press;
};

// What a key press does besides giving a key, and whether the text it types is dropped: a
// key that did something types nothing more, and neither does one with the left Alt held.
TEST(WindowKeys, SomeKeysWorkTheWindowAndSomeDropTheirText) {
    const std::vector<PressCase> cases = {
        {SDLK_c, KMOD_LCTRL, {Does::interrupts, {}, true}},
        {SDLK_c, KMOD_RCTRL | KMOD_LSHIFT, {Does::interrupts, {}, true}},
        {SDLK_F11, 0, {Does::toggles_full_screen, {}, true}},
        {SDLK_RETURN, KMOD_LALT, {Does::toggles_full_screen, {}, true}},
        {SDLK_KP_ENTER, KMOD_RALT, {Does::toggles_full_screen, {}, true}},
        {SDLK_RETURN, 0, {Does::gives_key, keys::enter, true}},
        {SDLK_UP, 0, {Does::gives_key, Key::without_character(scan_code::up_arrow), true}},
        {SDLK_a, KMOD_LCTRL, {Does::gives_key, Key::typed('\x01'), true}},
        {SDLK_c, 0, {Does::nothing, {}, false}},
        {SDLK_c, KMOD_LSHIFT | KMOD_CAPS, {Does::nothing, {}, false}},
        {SDLK_x, KMOD_LALT, {Does::nothing, {}, true}},
        {SDLK_x, KMOD_LCTRL | KMOD_LALT, {Does::nothing, {}, true}},
        // The right Alt is AltGr on many layouts: what it types is typed.
        {SDLK_q, KMOD_RALT, {Does::nothing, {}, false}},
        {SDLK_e, KMOD_MODE, {Does::nothing, {}, false}},
    };
    for (const PressCase& test : cases) {
        EXPECT_EQ(key_press(test.key, test.modifiers), test.press)
            << SDL_GetKeyName(test.key) << " with modifiers " << test.modifiers;
    }
}

struct TextCase {
    std::string utf8;
    std::vector<std::string> keys;
};

// Typed text gives what the terminal's decoder gives for the same characters, without the
// control characters, which come as keys and never as text.
TEST(WindowKeys, TypedTextGivesItsCharactersInTheCodePage) {
    const std::vector<TextCase> cases = {
        {"a", {"a"}},
        {"Ann ~!", {"A", "n", "n", " ", "~", "!"}},
        {"é", {"\x82"}},
        {"ü", {"\x81"}},
        {"ñ", {"\xa4"}},
        {"£", {"\x9c"}},
        {"Ç€☺ß", {"\x80", "\xe1"}},
        {"\t\r\x7f\x1b", {}},
        {"\xc3", {}},
        {"\xc3x", {"x"}},
        {"\xe2\x82", {}},
        {"\x80\xff\xc0\xafy", {"y"}},
        {"\xf0\x9f\x98\x80z", {"z"}},
        {"", {}},
    };
    for (const TextCase& test : cases) {
        std::vector<std::string> keys;
        for (Key key : typed_keys(test.utf8)) {
            keys.push_back(written(key));
        }
        EXPECT_EQ(keys, test.keys) << testing::PrintToString(test.utf8);
    }
}

TEST(WindowKeys, TypedCharactersBeyondAsciiAreTheTerminalsToo) {
    for (std::string text : {"é", "ü", "ñ", "£", "Ç", "½", "€", "\xc3"}) {
        std::vector<std::string> keys;
        for (Key key : typed_keys(text)) {
            keys.push_back(written(key));
        }
        EXPECT_EQ(keys, terminal_keys(text)) << text;
    }
}

struct BlinkCase {
    std::chrono::milliseconds since;
    bool lit;
    std::chrono::microseconds next_turn;
};

// Lit for 16 of the PC's 60 Hz frames, dark for 16: about 1.9 turns on and off a second.
TEST(WindowTiming, BlinksInEqualHalvesOf16Frames) {
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    const microseconds half = std::chrono::duration_cast<microseconds>(window_timing::blink_half);
    EXPECT_EQ(half, microseconds(266'672));
    const std::vector<BlinkCase> cases = {
        {milliseconds(0), true, half},        {milliseconds(266), true, half},
        {milliseconds(267), false, 2 * half}, {milliseconds(533), false, 2 * half},
        {milliseconds(534), true, 3 * half},  {milliseconds(1000), false, 4 * half},
        {milliseconds(1100), true, 5 * half}, {milliseconds(-5), true, microseconds(0)},
    };
    for (const BlinkCase& test : cases) {
        BlinkPhase phase = window_timing::blink_phase(test.since);
        EXPECT_EQ(phase.characters_lit, test.lit) << test.since.count() << " ms";
        EXPECT_EQ(phase.cursor_lit, test.lit) << test.since.count() << " ms";
        EXPECT_EQ(
            std::chrono::duration_cast<microseconds>(window_timing::next_blink_turn(test.since)),
            test.next_turn)
            << test.since.count() << " ms";
    }
}

// The window's host on SDL's display of no desktop, the events put on its queue as the
// desktop's would come.
class WindowHostTest : public testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::string problem;
        display_ = WindowDisplay::open(core_, problem);
        ASSERT_TRUE(display_) << problem;
        host_.emplace(core_, *display_, &stop_signal_);
    }
    void TearDown() override {
        host_.reset();
        display_.reset();
        SDL_Quit();
    }

    static SDL_Event key(Uint32 type, SDL_Keycode sym, uint16_t modifiers = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = modifiers;
        return event;
    }
    static SDL_Event down(SDL_Keycode sym, uint16_t modifiers = 0) {
        return key(SDL_KEYDOWN, sym, modifiers);
    }
    static SDL_Event up(SDL_Keycode sym) { return key(SDL_KEYUP, sym); }
    static SDL_Event text(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        return event;
    }
    static SDL_Event window_event(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    void push(std::vector<SDL_Event> events) {
        for (SDL_Event& event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }
    // Every key there is now, as a lesson polling the keyboard takes them.
    std::vector<std::string> keys_now() {
        std::vector<std::string> keys;
        while (std::optional<Key> key = host_->wait_key(std::chrono::milliseconds(0))) {
            keys.push_back(written(*key));
        }
        return keys;
    }
    bool ends_the_wait_as_interrupted() {
        try {
            host_->wait_key(std::chrono::milliseconds(0));
        } catch (const RunEnded& end) {
            return end.status() == RunStatus::interrupted;
        }
        return false;
    }

    volatile std::sig_atomic_t stop_signal_ = 0;
    const CoreTable core_ = core_table("the tests' own");
    std::unique_ptr<WindowDisplay> display_;
    std::optional<WindowHost> host_;
};

struct EventsCase {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> keys;
};

// A key press and the text it types reach the lesson once; text dropped with its key press
// is only the text that comes right after it.
TEST_F(WindowHostTest, EachKeyPressReachesTheLessonOnce) {
    const std::string f1{'\0', static_cast<char>(scan_code::f1)};
    const std::vector<EventsCase> cases = {
        {"a letter", {down(SDLK_a), text("a"), up(SDLK_a)}, {"a"}},
        {"Enter, then Left",
         {down(SDLK_RETURN), up(SDLK_RETURN), down(SDLK_LEFT)},
         {"\r", {'\0', static_cast<char>(scan_code::left_arrow)}}},
        {"Ctrl+A", {down(SDLK_a, KMOD_LCTRL)}, {"\x01"}},
        {"an accented letter", {down(SDLK_e), text("é")}, {"\x82"}},
        {"a letter with the left Alt", {down(SDLK_x, KMOD_LALT), text("x"), up(SDLK_x)}, {}},
        {"left Alt, then a letter",
         {down(SDLK_x, KMOD_LALT), up(SDLK_x), down(SDLK_y), text("y")},
         {"y"}},
        {"AltGr", {down(SDLK_q, KMOD_RALT), text("@")}, {"@"}},
        // Text with no key of its own (a character sent by a tool or an input method).
        {"text alone", {text("é")}, {"\x82"}},
        {"text alone after a key", {down(SDLK_F1), up(SDLK_F1), text("é")}, {f1, "\x82"}},
        {"text of a key that gave a key", {down(SDLK_F1), text("x")}, {f1}},
        {"a key held down", {down(SDLK_b), text("b"), down(SDLK_b), text("b")}, {"b", "b"}},
    };
    for (const EventsCase& test : cases) {
        push(test.events);
        EXPECT_EQ(keys_now(), test.keys) << test.what;
    }
}

TEST_F(WindowHostTest, TheCloseButtonAndCtrlCEndTheWaitAsInterrupted) {
    const std::vector<std::pair<const char*, std::vector<SDL_Event>>> cases = {
        {"the close button", {window_event(SDL_WINDOWEVENT_CLOSE)}},
        {"the last window closed", {SDL_Event{SDL_QUIT}}},
        {"Ctrl-C", {down(SDLK_c, KMOD_RCTRL)}},
        {"Ctrl-C after keys", {text("abc"), down(SDLK_c, KMOD_LCTRL)}},
    };
    for (const auto& [what, events] : cases) {
        TearDown();
        SetUp();
        push(events);
        EXPECT_TRUE(ends_the_wait_as_interrupted()) << what;
        EXPECT_TRUE(ends_the_wait_as_interrupted()) << what << ", asked again";
    }
}

TEST_F(WindowHostTest, AStopSignalEndsTheWaitAndTheBusyLesson) {
    EXPECT_FALSE(host_->stop_requested());
    stop_signal_ = 1;
    EXPECT_TRUE(host_->stop_requested());
    EXPECT_TRUE(ends_the_wait_as_interrupted());
}

// While a lesson runs without waiting, its stop checks take the window's events now and then:
// the keys typed meanwhile are kept, in order, for its next wait.
TEST_F(WindowHostTest, KeysTypedWhileTheLessonIsBusyAreKept) {
    push({text("ab"), down(SDLK_UP), up(SDLK_UP)});
    std::this_thread::sleep_for(2 * std::chrono::milliseconds(20));
    EXPECT_FALSE(host_->stop_requested());
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
        << "the events were left on SDL's queue";
    push({text("c")});
    EXPECT_EQ(keys_now(), (std::vector<std::string>{
                              "a", "b", {'\0', static_cast<char>(scan_code::up_arrow)}, "c"}));

    push({window_event(SDL_WINDOWEVENT_CLOSE)});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(host_->stop_requested());
}

TEST_F(WindowHostTest, AWaitWithATimeoutEndsWithNoKey) {
    EXPECT_EQ(host_->wait_key(std::chrono::milliseconds(30)), std::nullopt);
    push({text("z")});
    EXPECT_EQ(host_->wait_key(std::chrono::milliseconds(30)), Key::typed('z'));
}

} // namespace
} // namespace tovek
