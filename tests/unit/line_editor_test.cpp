#include "console/keyboard.hpp"
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace tovek {
namespace {

class ScriptedKeys : public KeySource {
  public:
    explicit ScriptedKeys(std::deque<std::string> keys) : keys_(std::move(keys)) {}
    std::string wait_key() override {
        if (keys_.empty()) {
            throw InputEnded();
        }
        std::string key = keys_.front();
        keys_.pop_front();
        return key;
    }
    std::string poll_key() override { return wait_key(); }

  private:
    std::deque<std::string> keys_;
};

std::deque<std::string> typed(const std::string& text) {
    std::deque<std::string> keys;
    for (char c : text) {
        keys.push_back(std::string(1, c));
    }
    return keys;
}

struct Editing {
    const char* what;
    std::deque<std::string> keys;
    std::string line;
};

class LineEditorTest : public testing::TestWithParam<Editing> {};

TEST_P(LineEditorTest, KeepsWhatTheStudentMeant) {
    const Editing& e = GetParam();
    Screen screen(Adapter::colour);
    ScriptedKeys keys(e.keys);
    Keyboard keyboard(keys, screen);
    EXPECT_EQ(keyboard.read_typed_line(), e.line) << e.what;
}

std::deque<std::string> with_enter(std::deque<std::string> keys) {
    keys.push_back(key::enter);
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorTest,
    testing::Values(
        Editing{"plain", with_enter(typed("yes")), "yes"},
        Editing{"backspace", with_enter({"a", "b", key::backspace, "c"}), "ac"},
        Editing{"left arrow takes back", with_enter({"a", "b", key::left_arrow}), "a"},
        Editing{"backspace on nothing", with_enter({key::backspace, "a"}), "a"},
        Editing{"escape erases the line", with_enter({"a", "b", key::escape, "c"}), "c"},
        Editing{"controls and high bytes ignored",
                with_enter({"\t", "a", "\x7f", "\xc3", std::string("\0;", 2), "b"}), "ab"},
        Editing{"at most 255 kept", with_enter(typed(std::string(300, 'q'))),
                std::string(255, 'q')}));

TEST(LineEditor, EchoIsErasedOnTheScreen) {
    Screen screen(Adapter::colour);
    ScriptedKeys keys({"a", "b", key::backspace, key::enter});
    Keyboard keyboard(keys, screen);
    keyboard.read_typed_line();
    EXPECT_EQ(screen.character_at(1, 1), 'a');
    EXPECT_EQ(screen.character_at(1, 2), ' ');
}

struct Field {
    std::string typed;
    std::string field;
};

class FirstFieldTest : public testing::TestWithParam<Field> {};

TEST_P(FirstFieldTest, TakesTheFirstField) {
    EXPECT_EQ(first_field(GetParam().typed), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstFieldTest,
                         testing::Values(Field{"Ann", "Ann"}, Field{"  Ann, Smith", "Ann"},
                                         Field{"\t\nAnn  ", "Ann  "},
                                         Field{"\"Smith, Ann\" x", "Smith, Ann"},
                                         Field{"\"open", "open"}, Field{"", ""},
                                         Field{", rest", ""}));

} // namespace
} // namespace tovek
