#include "frontends/terminal/terminal_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace tovek {
namespace {

std::string scan(int code) {
    return {'\0', static_cast<char>(code)};
}

std::vector<std::string> keys_of(KeyDecoder& decoder, std::string_view bytes) {
    decoder.feed(bytes);
    std::vector<std::string> keys;
    while (std::optional<std::string> key = decoder.next_key()) {
        keys.push_back(*key);
    }
    return keys;
}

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
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {scan(72), scan(80), scan(77), scan(75)}},
        {"\x1bOA\x1bOD", {scan(72), scan(75)}},
        {"\x1b[1;5C\x1b[1;2D", {scan(77), scan(75)}},
        // Home, End, Ins, Del, PgUp, PgDn in their several spellings.
        {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {scan(71), scan(71), scan(71), scan(71)}},
        {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {scan(79), scan(79), scan(79), scan(79)}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {scan(82), scan(83), scan(73), scan(81)}},
        // F1..F10: SS3, the numbered forms, the Linux console's, with a modifier.
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {scan(59), scan(60), scan(61), scan(62)}},
        {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {scan(59), scan(63), scan(64), scan(68)}},
        {"\x1b[[A\x1b[[E", {scan(59), scan(63)}},
        {"\x1b[1;2P", {scan(59)}},
        // The keypad in application mode types its characters.
        {"\x1bOp\x1bOy\x1bOk\x1bOM", {"0", "9", "+", "\r"}},
        // Sequences without a PC key are swallowed whole, never typed.
        {"\x1b[200~x\x1b[201~", {"x"}},
        {"\x1b[<0;12;5M\x1b[I\x1b[99~", {}},
        // Esc before a key that is no sequence is Esc, then that key.
        {"\x1bx", {"\x1b", "x"}},
        {"\x1b\x1b[A", {"\x1b", scan(72)}},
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
    EXPECT_EQ(keys_of(decoder, "5A"), std::vector<std::string>{scan(72)});

    EXPECT_TRUE(keys_of(decoder, "\x1b").empty());
    decoder.stop_waiting();
    EXPECT_EQ(keys_of(decoder, ""), std::vector<std::string>{"\x1b"});
    EXPECT_FALSE(decoder.holds_partial());

    // Half a character that never ends is dropped.
    EXPECT_TRUE(keys_of(decoder, "\xc3").empty());
    decoder.stop_waiting();
    EXPECT_TRUE(keys_of(decoder, "").empty());
    EXPECT_FALSE(decoder.holds_partial());
}

TEST(KeyDecoder, TriesTheTerminalsDescribedSequencesFirst) {
    KeyDecoder decoder({{"\x1b[Y", scan(59)}, {"\x1bXY", scan(60)}});
    EXPECT_EQ(keys_of(decoder, "\x1b[Y"), std::vector<std::string>{scan(59)});
    EXPECT_TRUE(keys_of(decoder, "\x1bX").empty()); // could still become F2
    EXPECT_EQ(keys_of(decoder, "Y"), std::vector<std::string>{scan(60)});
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
};

TEST_F(TerminalKeysTest, WaitsForKeysAndTellsALoneEscFromASequence) {
    TerminalKeys keys(ends_[0], KeyDecoder(), &interrupted_);
    int waits = 0;
    keys.set_before_wait([&waits] {
        ++waits;
        return true;
    });
    type("\x1bOPz\x1b");
    EXPECT_EQ(keys.wait_key(), scan(59));
    EXPECT_EQ(keys.wait_key(), "z");
    EXPECT_EQ(keys.wait_key(), "\x1b"); // after the short wait, nothing followed it
    EXPECT_GT(waits, 0);
    EXPECT_EQ(keys.poll_key(), ""); // nothing typed: the poll gives up
}

TEST_F(TerminalKeysTest, DropsKeysTypedWhileTheScreenCannotBeSeen) {
    TerminalKeys keys(ends_[0], KeyDecoder(), &interrupted_);
    bool screen_seen = false;
    keys.set_before_wait([&screen_seen] { return screen_seen; });
    type("blind");
    EXPECT_EQ(keys.poll_key(), "");
    screen_seen = true;
    type("s");
    EXPECT_EQ(keys.wait_key(), "s");
}

TEST_F(TerminalKeysTest, StopsWaitingWhenInterruptedOrTheTerminalIsGone) {
    TerminalKeys keys(ends_[0], KeyDecoder(), &interrupted_);
    interrupted_ = 1;
    EXPECT_THROW(keys.poll_key(), KeyWaitInterrupted);
    interrupted_ = 0;
    close(ends_[1]);
    ends_[1] = -1;
    EXPECT_THROW(keys.wait_key(), KeyWaitInterrupted);
}

} // namespace
} // namespace tovek
