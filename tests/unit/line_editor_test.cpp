/*
 * Feeds scripted keystrokes through a Keyboard and checks the line it returns, what its echo
 * leaves on the Screen and how often the host hears of a change. Each editing test builds a
 * ScriptedHost, then a Screen on it, then a Keyboard on both, and calls read_typed_line until
 * Enter ends it. The last tests check how first_field cuts one field out of typed text.
 */
#include "machine/keyboard.hpp"
#include "machine/screen.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tovek {
namespace {

using namespace std::string_literals;

// The keys as ScriptedHost reads them: a line feed is Enter, "\0" and a scan code a key
// without a character.
const std::string enter = "\n";
const std::string backspace = "\b";
const std::string escape = "\x1b";
// The s suffix keeps the null as a string of length one; a bare "\0" plus a char would be pointer
// arithmetic, not a two-byte key.
const std::string left_arrow = "\0"s + static_cast<char>(scan_code::left_arrow);
const std::string f1 = "\0"s + static_cast<char>(scan_code::f1);

struct Editing {
    const char* what;
    std::string keys;
    std::string line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Editing;
// failures then show the case's name.
void PrintTo(const Editing& editing, std::ostream* out) {
    *out << editing.what;
}

class LineEditorTest : public testing::TestWithParam<Editing> {};

TEST_P(LineEditorTest, KeepsWhatTheStudentMeant) {
    const Editing& e = GetParam();
    // Enter is added here, so the cases list only the keys before it.
    ScriptedHost host(e.keys + enter);
    Screen screen(Adapter::colour, host);
    Keyboard keyboard(host, screen);
    EXPECT_EQ(keyboard.read_typed_line(), e.line) << e.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorTest,
    testing::Values(Editing{"plain", "yes", "yes"},
                    Editing{"backspace", "ab" + backspace + "c", "ac"},
                    Editing{"left arrow takes back", "ab" + left_arrow, "a"},
                    Editing{"backspace on nothing", backspace + "a", "a"},
                    Editing{"escape erases the line", "ab" + escape + "c", "c"},
                    Editing{"controls and high bytes ignored", "\ta\x7f\xc3" + f1 + "b", "ab"},
                    Editing{"at most 255 kept", std::string(300, 'q'), std::string(255, 'q')}));

TEST(LineEditor, EchoIsErasedOnTheScreen) {
    ScriptedHost host("ab" + backspace + enter);
    Screen screen(Adapter::colour, host);
    Keyboard keyboard(host, screen);
    keyboard.read_typed_line();
    EXPECT_EQ(screen.character_at(1, 1), 'a');
    // The b was echoed in column 2, and the backspace must blank that cell, not just shorten the
    // line.
    EXPECT_EQ(screen.character_at(1, 2), ' ');
}

// The student sees what is asked: the host hears of the display before every wait.
TEST(LineEditor, DisplayChangedBeforeEachWait) {
    ScriptedHost host("ab" + enter);
    Screen screen(Adapter::colour, host);
    Keyboard keyboard(host, screen);
    keyboard.read_typed_line();
    // One wait each for a, b and Enter.
    EXPECT_EQ(host.displays_changed, 3);
}

struct Field {
    std::string typed;
    std::string field;
};

class FirstFieldTest : public testing::TestWithParam<Field> {};

TEST_P(FirstFieldTest, TakesTheFirstField) {
    EXPECT_EQ(first_field(GetParam().typed), GetParam().field);
}

// Leading blanks, tabs and line feeds are skipped, but trailing blanks stay. A comma ends the
// field except inside quotes, and a quote left open takes the rest.
INSTANTIATE_TEST_SUITE_P(Cases, FirstFieldTest,
                         testing::Values(Field{"Ann", "Ann"}, Field{"  Ann, Smith", "Ann"},
                                         Field{"\t\nAnn  ", "Ann  "},
                                         Field{"\"Smith, Ann\" x", "Smith, Ann"},
                                         Field{"\"open", "open"}, Field{"", ""},
                                         Field{", rest", ""}));

} // namespace
} // namespace tovek
