#include "frontends/terminal/terminal_keys.hpp"
#include "machine/keyboard.hpp"
#include "machine/run_end.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace tovek {
namespace {

// Keys written as the test reads them: a character as itself, a key without one by its scan
// code.
std::string scan(uint8_t code) {
    return {'\0', static_cast<char>(code)};
}

std::string written(Key key) {
    return key.has_character() ? std::string(1, static_cast<char>(key.character))
                               : scan(key.scan_code);
}

std::vector<std::string> keys_of(KeyDecoder& decoder, std::string_view bytes) {
    decoder.feed(bytes);
    std::vector<std::string> keys;
    while (std::optional<Key> key = decoder.next_key()) {
        keys.push_back(written(*key));
    }
    return keys;
}

// A key or nothing from the terminal, as the test writes keys; "" for nothing.
std::string taken(TerminalKeys& keys, std::optional<std::chrono::milliseconds> timeout) {
    std::optional<Key> key = keys.take_key(timeout);
    return key ? written(*key) : "";
}

constexpr std::chrono::milliseconds poll_wait = Keyboard::poll_wait;

struct DecodeCase {
    std::string bytes;
    std::vector<std::string> keys;
};

TEST(KeyDecoder, TurnsTerminalSequencesIntoPcKeys) {
    const std::vector<DecodeCase> cases = {
        {"a~ ", {"a", "~", " "}},
        {"\r\n", {"\r", "\r"}},
        {"\x7f\b", {"\b", "\b"}},
        {"\t\x01", {"\t", "\x01"}},
        // Arrows in both cursor-key modes, and with modifiers (which the PC keys ignore).
        {"\x1b[A\x1b[B\x1b[C\x1b[D",
         {scan(scan_code::up_arrow), scan(scan_code::down_arrow), scan(scan_code::right_arrow),
          scan(scan_code::left_arrow)}},
        {"\x1bOA\x1bOD", {scan(scan_code::up_arrow), scan(scan_code::left_arrow)}},
        {"\x1b[1;5C\x1b[1;2D", {scan(scan_code::right_arrow), scan(scan_code::left_arrow)}},
        // Home, End, Ins, Del, PgUp, PgDn in their several spellings.
        {"\x1b[H\x1bOH\x1b[1~\x1b[7~",
         {scan(scan_code::home), scan(scan_code::home), scan(scan_code::home),
          scan(scan_code::home)}},
        {"\x1b[F\x1bOF\x1b[4~\x1b[8~",
         {scan(scan_code::end), scan(scan_code::end), scan(scan_code::end), scan(scan_code::end)}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {scan(scan_code::insert), scan(scan_code::delete_key), scan(scan_code::page_up),
          scan(scan_code::page_down)}},
        // F1..F10: SS3, the numbered forms, the Linux console's, with a modifier.
        {"\x1bOP\x1bOQ\x1bOR\x1bOS",
         {scan(scan_code::f1), scan(scan_code::f1 + 1), scan(scan_code::f1 + 2),
          scan(scan_code::f1 + 3)}},
        {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~",
         {scan(scan_code::f1), scan(scan_code::f1 + 4), scan(scan_code::f1 + 5),
          scan(scan_code::f10)}},
        {"\x1b[[A\x1b[[E", {scan(scan_code::f1), scan(scan_code::f1 + 4)}},
        {"\x1b[1;2P", {scan(scan_code::f1)}},
        // The keypad in application mode types its characters.
        {"\x1bOp\x1bOy\x1bOk\x1bOM", {"0", "9", "+", "\r"}},
        // Sequences without a PC key are swallowed whole, never typed.
        {"\x1b[200~x\x1b[201~", {"x"}},
        {"\x1b[<0;12;5M\x1b[I\x1b[99~", {}},
        // The terminal's late answers to its questions are no keys either: device attributes,
        // the largest sixel image (which ends as F4 would), a cell size, an APC answer, a DCS
        // and an OSC string, each between keys.
        {"a\x1b[?62;4;22cb\x1b[?2;0;480;325Sc\x1b[6;16;8td", {"a", "b", "c", "d"}},
        {"a\x1b_Gi=31;OK\x1b\\b\x1bP1$r0m\x1b\\c\x1b]11;rgb:0/0/0\x07"
         "d",
         {"a", "b", "c", "d"}},
        // Esc before a key that is no sequence is Esc, then that key.
        {"\x1bx", {"\x1b", "x"}},
        {"\x1b\x1b[A", {"\x1b", scan(scan_code::up_arrow)}},
        // Typed characters beyond ASCII become their code page byte, or nothing.
        {"\xc3\xa9\xc3\x87", {"\x82", "\x80"}},
        {"\xe2\x82\xac\xe2\x98\xba", {}},
        {"\xff\x80x", {"x"}},
        {std::string("\0q", 2), {"q"}},
    };
    for (const DecodeCase& test : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(keys_of(decoder, test.bytes), test.keys) << testing::PrintToString(test.bytes);
    }
}

TEST(KeyDecoder, HoldsAnEscapeUntilTheSequenceEndsOrTheWaitIsOver) {
    KeyDecoder decoder;
    EXPECT_TRUE(keys_of(decoder, "\x1b").empty());
    EXPECT_TRUE(decoder.holds_partial());
    EXPECT_TRUE(keys_of(decoder, "[1;").empty());
    EXPECT_EQ(keys_of(decoder, "5A"), std::vector<std::string>{scan(scan_code::up_arrow)});

    EXPECT_TRUE(keys_of(decoder, "\x1b").empty());
    decoder.stop_waiting();
    EXPECT_EQ(keys_of(decoder, ""), std::vector<std::string>{"\x1b"});
    EXPECT_FALSE(decoder.holds_partial());

    // Alt and a letter that starts a string is Esc and the letter once nothing ends it.
    EXPECT_TRUE(keys_of(decoder, "\x1bPq").empty());
    decoder.stop_waiting();
    EXPECT_EQ(keys_of(decoder, ""), (std::vector<std::string>{"\x1b", "P", "q"}));

    // Half a character that never ends is dropped.
    EXPECT_TRUE(keys_of(decoder, "\xc3").empty());
    decoder.stop_waiting();
    EXPECT_TRUE(keys_of(decoder, "").empty());
    EXPECT_FALSE(decoder.holds_partial());
}

struct PauseCase {
    const char* what;
    std::vector<std::string> pieces; // sent with the pause between each two
    std::chrono::milliseconds pause;
    std::vector<std::string> keys;
    TerminalAnswers answers;
};

// The pieces as the decoder takes them from a terminal that pauses between them: the held
// bytes are given up on when the pause is as long as the decoder would wait for them.
std::vector<std::string> keys_with_pauses(KeyDecoder& decoder, const PauseCase& test) {
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < test.pieces.size(); ++index) {
        std::vector<std::string> more = keys_of(decoder, test.pieces[index]);
        bool paused = index + 1 < test.pieces.size();
        if (paused && decoder.holds_partial() && test.pause >= decoder.partial_wait()) {
            decoder.stop_waiting();
            std::vector<std::string> given_up = keys_of(decoder, "");
            more.insert(more.end(), given_up.begin(), given_up.end());
        }
        keys.insert(keys.end(), more.begin(), more.end());
    }
    return keys;
}

// A slow link pauses inside the terminal's answers: a piece of one is held longer than an Esc
// while the answers are awaited, and once they are in (the device attributes come last) or
// too long has passed, its bytes are keys. A lone Esc is the Esc key after the short wait.
TEST(KeyDecoder, HoldsAPieceOfAnAwaitedAnswerLongerThanAnEsc) {
    using std::chrono::milliseconds;
    const std::string plain_attributes = "\x1b[?62;22c";
    const TerminalAnswers attributes_only{true, false, false, {}, {}};
    const std::vector<PauseCase> cases = {
        {"device attributes split after their class",
         {"A\x1b[?62;", "22cb"},
         milliseconds(200),
         {"A", "b"},
         attributes_only},
        {"device attributes split after ESC [",
         {"\x1b[", "?62;4;22c"},
         milliseconds(200),
         {},
         {true, true, false, {}, {}}},
        {"the cell size split in its numbers",
         {"\x1b[6;16;", "8t"},
         milliseconds(200),
         {},
         {false, false, false, PixelSize{8, 16}, {}}},
        {"the largest sixel image split",
         {"\x1b[?2;0;", "480;325S"},
         milliseconds(200),
         {},
         {false, false, false, {}, PixelSize{480, 325}}},
        {"the APC answer split before its end",
         {"\x1b_Gi=31;", "OK\x1b\\"},
         milliseconds(200),
         {},
         {false, false, true, {}, {}}},
        {"an answer paused in too long is typed",
         {"\x1b[?62;", "22c"},
         milliseconds(600),
         {"\x1b", "[", "?", "6", "2", ";", "2", "2", "c"},
         {}},
        {"a lone Esc before the answers", {"\x1b", "x"}, milliseconds(200), {"\x1b", "x"}, {}},
        {"Esc O is no answer's start", {"\x1bO", "P"}, milliseconds(200), {"\x1b", "O", "P"}, {}},
        {"once the device attributes are in, the Esc wait alone holds",
         {plain_attributes + "\x1b[6;16;", "8t"},
         milliseconds(200),
         {"\x1b", "[", "6", ";", "1", "6", ";", "8", "t"},
         attributes_only},
        {"a short pause inside a key is no pause",
         {"\x1b[1;", "5A"},
         milliseconds(20),
         {scan(scan_code::up_arrow)},
         {}},
    };
    for (const PauseCase& test : cases) {
        KeyDecoder decoder;
        EXPECT_EQ(keys_with_pauses(decoder, test), test.keys) << test.what;
        EXPECT_EQ(decoder.answers(), test.answers) << test.what;
        EXPECT_FALSE(decoder.holds_partial()) << test.what;
    }
}

TEST(KeyDecoder, TriesTheTerminalsDescribedSequencesFirst) {
    KeyDecoder decoder({{"\x1b[Y", Key::without_character(scan_code::f1)},
                        {"\x1bXY", Key::without_character(scan_code::f1 + 1)}});
    EXPECT_EQ(keys_of(decoder, "\x1b[Y"), std::vector<std::string>{scan(scan_code::f1)});
    EXPECT_TRUE(keys_of(decoder, "\x1bX").empty()); // could still become F2
    EXPECT_EQ(keys_of(decoder, "Y"), std::vector<std::string>{scan(scan_code::f1 + 1)});
}

struct AnswersCase {
    const char* what;
    std::string sent;
    TerminalAnswers answers;
    std::vector<std::string> keys;
};

// What terminals answer to the queries, whenever it comes: swallowed among the keys typed,
// whole or a byte at a time, and kept.
TEST(KeyDecoder, SwallowsTheTerminalsAnswersAndKeepsWhatTheySay) {
    const std::vector<AnswersCase> cases = {
        {"sixel in the device attributes (ESC [ ? 63 ; ... ; 4 ; ... c), the largest image, "
         "no cell size",
         "\x1b[?2;0;480;325S\x1b[?63;1;2;4;6;9;15;16;22;28c",
         {true, true, false, std::nullopt, PixelSize{480, 325}},
         {}},
        {"a multiplexer: no graphics", "\x1b[?1;2c", {true, false, false, {}, {}}, {}},
        {"a terminal of the APC protocol, its cell size, a name typed among the answers",
         "Ann\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\r\x1b[?62;22c",
         {true, false, true, PixelSize{10, 20}, {}},
         {"A", "n", "n", "\r"}},
        {"an APC query refused",
         "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?64;4c",
         {true, true, false, {}, {}},
         {}},
        {"an answer of class 6 (ESC [ ? 6 c) lists no features",
         "\x1b[?6c",
         {true, false, false, {}, {}},
         {}},
        {"keys of the cursor and function keys are no answers",
         "\x1b[A\x1bOP\x1b[15~x",
         {},
         {scan(scan_code::up_arrow), scan(scan_code::f1), scan(scan_code::f1 + 4), "x"}},
    };
    for (const AnswersCase& test : cases) {
        for (bool byte_by_byte : {false, true}) {
            std::string how = std::string(test.what) + (byte_by_byte ? ", by bytes" : "");
            KeyDecoder decoder;
            std::vector<std::string> keys;
            if (byte_by_byte) {
                for (char byte : test.sent) {
                    std::vector<std::string> more = keys_of(decoder, std::string_view(&byte, 1));
                    keys.insert(keys.end(), more.begin(), more.end());
                }
            } else {
                keys = keys_of(decoder, test.sent);
            }
            EXPECT_EQ(keys, test.keys) << how;
            EXPECT_EQ(decoder.answers(), test.answers) << how;
            EXPECT_EQ(decoder.answers_came(), test.answers != TerminalAnswers{}) << how;
            EXPECT_FALSE(decoder.answers_came()) << how;
        }
    }
}

// TerminalKeys over a pipe, standing in for the terminal.
class TerminalKeysTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(pipe(ends_), 0); }
    void TearDown() override {
        close(ends_[0]);
        if (ends_[1] >= 0) {
            close(ends_[1]);
        }
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int ends_[2] = {-1, -1};
    volatile std::sig_atomic_t interrupted_ = 0;
    StopSignals stop_{&interrupted_, {}};
};

TEST_F(TerminalKeysTest, WaitsForKeysAndTellsALoneEscFromASequence) {
    TerminalKeys keys(ends_[0], KeyDecoder(), stop_);
    int waits = 0;
    keys.set_before_wait([&waits] {
        ++waits;
        return true;
    });
    type("\x1bOPz\x1b");
    EXPECT_EQ(taken(keys, std::nullopt), scan(scan_code::f1));
    EXPECT_EQ(taken(keys, std::nullopt), "z");
    EXPECT_EQ(taken(keys, std::nullopt), "\x1b"); // after the short wait, nothing followed it
    EXPECT_GT(waits, 0);
    EXPECT_EQ(taken(keys, poll_wait), ""); // nothing typed: the poll gives up
}

// The student's name typed at once, while the terminal is still too small, is the lesson's
// once the screen can be seen; so are the keys the terminal's answers came among. What the
// answers say is handed on once, and the screen drawn again before the next wait.
TEST_F(TerminalKeysTest, KeepsKeysTypedWhileTheScreenCannotBeSeenAndTakesAnswersAmongThem) {
    TerminalKeys keys(ends_[0], KeyDecoder(), stop_);
    bool screen_seen = false;
    std::vector<std::string> events;
    keys.set_before_wait([&] {
        events.push_back("paint");
        return screen_seen;
    });
    keys.set_on_answers([&](const TerminalAnswers& answers) {
        events.push_back(answers.sixel ? "answers: sixel" : "answers");
    });
    type("A\x1b[?62;4cnn\r");
    EXPECT_EQ(taken(keys, poll_wait), "");
    EXPECT_EQ(taken(keys, poll_wait), "");
    screen_seen = true;
    type("s");
    std::string after;
    for (int key = 0; key < 5; ++key) {
        after += taken(keys, std::nullopt);
    }
    EXPECT_EQ(after, "Ann\rs");
    EXPECT_EQ(std::count(events.begin(), events.end(), "answers: sixel"), 1);

    events.clear();
    type("\x1b[6;16;8t");
    EXPECT_EQ(taken(keys, poll_wait), "");
    ASSERT_GE(events.size(), 2u);
    auto answered = std::find(events.begin(), events.end(), "answers: sixel");
    ASSERT_NE(answered, events.end());
    EXPECT_EQ(*std::next(answered), "paint");
}

TEST_F(TerminalKeysTest, StopsWaitingWhenInterruptedOrTheTerminalIsGone) {
    TerminalKeys keys(ends_[0], KeyDecoder(), stop_);
    interrupted_ = 1;
    try {
        keys.take_key(poll_wait);
        ADD_FAILURE() << "a stop asked for, yet a wait";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.status(), RunStatus::interrupted);
    }
    interrupted_ = 0;
    close(ends_[1]);
    ends_[1] = -1;
    EXPECT_THROW(keys.take_key(std::nullopt), RunEnded);
}

} // namespace
} // namespace tovek
