/*
 * Pins down the edge behaviour of the text functions: one-based searching and slicing,
 * upper-casing, digit lookup, and conversion between text and 16-bit integers. Most tests loop
 * over a table of cases, with SCOPED_TRACE naming the row in any failure. Calls that must fail run
 * inside failure_number, and its result is compared with an error constant. No test depends on
 * another, so they can run in any order.
 */
#include "machine/text.hpp"

#include "machine/failure.hpp"
#include "support/failure_number.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovek {
namespace {

TEST(ToUpper, ChangesOnlyTheLettersAToZ) {
    EXPECT_EQ(to_upper("Hello, world 42!"), "HELLO, WORLD 42!");
    // The neighbours of the letter ranges and code page 437 letters such as \x81 stay.
    EXPECT_EQ(to_upper("`az{@AZ[\x81\x84"), "`AZ{@AZ[\x81\x84");
}

// Positions count from 1, which leaves 0 free to mean "not found" in expected.
struct FindCase {
    int start;
    std::string text;
    std::string pattern;
    int expected;
};

TEST(FindText, ReturnsFirstPositionAtOrAfterStart) {
    // Matches may overlap: from position 2, "aa" is found in "aaa" at 2. An empty pattern matches
    // at start itself, but only while start lies within the text, so "abc" gives 3 for start 3 and
    // 0 for start 4.
    const std::vector<FindCase> cases = {
        {1, "abcabc", "bc", 2}, {2, "abcabc", "bc", 2}, {3, "abcabc", "bc", 5},
        {6, "abcabc", "bc", 0}, {1, "abc", "c", 3},     {2, "aaa", "aa", 2},
        {1, "abc", "B", 0},     {1, "ab", "abc", 0},    {1, "", "a", 0},
        {9, "abc", "a", 0},     {1, "abc", "", 1},      {3, "abc", "", 3},
        {4, "abc", "", 0},      {1, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " '" + c.text + "' '" + c.pattern + "'");
        EXPECT_EQ(find_text(c.start, c.text, c.pattern), c.expected);
    }
}

// The start is judged before the text is looked at. Empty text with an empty pattern gives 0 from
// start 1, yet fails from start -1.
TEST(FindText, StartBelowOneIsAnIllegalCallEvenOnEmptyText) {
    EXPECT_EQ(failure_number([] { find_text(0, "abc", "a"); }), error::illegal_function_call);
    EXPECT_EQ(failure_number([] { find_text(-1, "", ""); }), error::illegal_function_call);
}

// Holding the call as a function delays it until the loop, where the row's trace is active, and
// lets functions with different arguments share one table.
struct PieceCase {
    std::string name;
    std::function<std::string()> take;
    std::string expected;
};

TEST(Substrings, CountsBeyondTheTextGiveShorterPieces) {
    // A count is cut to what is left: "mid 5 9" finds only positions 5 and 6 of "abcdef". Without
    // a count, mid_chars runs to the end. In the "column 11" row, four characters and six blanks
    // fill columns 1 to 10, so the name starts at 11.
    const std::vector<PieceCase> cases = {
        {"left 2", [] { return left_chars("abcdef", 2); }, "ab"},
        {"left 0", [] { return left_chars("abcdef", 0); }, ""},
        {"left 9", [] { return left_chars("abc", 9); }, "abc"},
        {"right 2", [] { return right_chars("abcdef", 2); }, "ef"},
        {"right 0", [] { return right_chars("abcdef", 0); }, ""},
        {"right 9", [] { return right_chars("abc", 9); }, "abc"},
        {"mid 2 3", [] { return mid_chars("abcdef", 2, 3); }, "bcd"},
        {"mid 5 9", [] { return mid_chars("abcdef", 5, 9); }, "ef"},
        {"mid 6 1", [] { return mid_chars("abcdef", 6, 1); }, "f"},
        {"mid 7 1", [] { return mid_chars("abcdef", 7, 1); }, ""},
        {"mid 2 0", [] { return mid_chars("abcdef", 2, 0); }, ""},
        {"mid 3", [] { return mid_chars("abcdef", 3); }, "cdef"},
        {"mid 7", [] { return mid_chars("abcdef", 7); }, ""},
        {"column 11", [] { return from_column(".tex      NOTES.TXT", 11); }, "NOTES.TXT"},
        {"column 1", [] { return from_column("abc", 1); }, "abc"},
        {"column 4", [] { return from_column("abc", 4); }, ""},
        {"column 40", [] { return from_column("abc", 40); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.take(), c.expected);
    }
}

TEST(Substrings, NegativeCountOrPositionBelowOneIsAnIllegalCall) {
    // The without_first rows fail because the length left over is negative: 3 - 4 and 7 - 8 are
    // both -1. A position of 0 fails even when the text is empty.
    const std::vector<std::function<void()>> calls = {
        [] { left_chars("abc", -1); },
        [] { right_chars("abc", -1); },
        [] { mid_chars("abc", 0, 1); },
        [] { mid_chars("abc", 1, -1); },
        [] { mid_chars("", 0); },
        [] { mid_chars("abc", -5); },
        [] { from_column("abc", 0); },
        [] { without_first("abc", 4); },
        [] { without_first(".define", 8); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(failure_number(calls[i]), error::illegal_function_call);
    }
}

// ".define DRILL" has 13 characters, so dropping 8 keeps the last 5. A count equal to the length
// is still legal and leaves nothing; one more is an illegal call.
TEST(WithoutFirst, KeepsTheLastLengthMinusCountCharacters) {
    EXPECT_EQ(without_first(".define DRILL", 8), "DRILL");
    EXPECT_EQ(without_first(".resp     ", 10), "");
    EXPECT_EQ(without_first("abc", 0), "abc");
    // A negative count asks for more than the text holds, so the whole text comes back.
    EXPECT_EQ(without_first("abc", -2), "abc");
}

TEST(CharacterAt, GivesTheByteAtAColumnOrNulOutside) {
    // The hex escape ends at z because z is no hex digit; a letter from a to f there would be
    // taken into the escape.
    const std::string text = "a\xc9z";
    EXPECT_EQ(character_at(text, 1), 'a');
    EXPECT_EQ(character_at(text, 2), '\xc9');
    EXPECT_EQ(character_at(text, 3), 'z');
    EXPECT_EQ(character_at(text, 4), '\0');
    EXPECT_EQ(character_at(text, 0), '\0');
    EXPECT_EQ(character_at(text, -1), '\0');
    EXPECT_EQ(character_at("", 1), '\0');
}

TEST(DigitValue, OnlyDecimalDigitsHaveAValue) {
    EXPECT_EQ(digit_value('0'), 0);
    EXPECT_EQ(digit_value('7'), 7);
    EXPECT_EQ(digit_value('9'), 9);
    // The explicit length 6 keeps the final NUL, where a plain C string would stop. NUL matters
    // because character_at returns it outside the text. '/' and ':' sit directly beside '0' and
    // '9'.
    for (char c : std::string("/: aF\0", 6)) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(digit_value(c), -1);
    }
}

struct NumberCase {
    std::string text;
    int expected;
};

TEST(TextToNumber, ReadsUntilTheNumberCannotContinue) {
    // Text that holds no number gives 0 and does not fail. Leading spaces, tabs and line feeds are
    // skipped, but a carriage return is not. E or D starts an exponent, which is ignored if no
    // digits follow. "25E-1" is 2.5, which rounds to 2. The huge exponents must not overflow: a
    // zero stays zero, and a hugely negative exponent rounds to it.
    const std::vector<NumberCase> cases = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"  12)", 12},
        {" \t\n7", 7},
        {"\r7", 0},
        {"+5", 5},
        {"-5", -5},
        {"- 5", 0},
        {"1 2", 1},
        {"12abc", 12},
        {"1.2.3", 1},
        {"000000000000000000000000012", 12},
        {"1E3", 1000},
        {"1e+2", 100},
        {"1D2", 100},
        {"1d2", 100},
        {"25E-1", 2},
        {".5e1", 5},
        {"1e", 1},
        {"1e-", 1},
        {"1E3.5", 1000},
        {"E5", 0},
        {"0E999999999999999999999", 0},
        {"1E-999999999999999999999", 0},
        {"-32768", -32768},
        {"32767", 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(text_to_number(c.text), c.expected);
    }
}

TEST(TextToNumber, RoundsToNearestWithHalvesToEven) {
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range applies after
    // rounding, which is why -32768.5 is accepted: its tie falls on -32768.
    const std::vector<NumberCase> cases = {
        {"0.5", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.49", 2},
        {"2.51", 3},
        {"2.50000", 2},
        {"0.05", 0},
        {"0.6", 1},
        {"-0.4", 0},
        {"5E-1", 0},
        {"15E-1", 2},
        // Digits beyond what a binary fraction holds still decide the rounding.
        {"2.50000000000000000000000001", 3},
        {"0.49999999999999999999999999", 0},
        {"32767.4999999999999999999999", 32767},
        {"-32768.5", -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(text_to_number(c.text), c.expected);
    }
}

TEST(TextToNumber, ReadsAmpersandConstantsAsSixteenBitPatterns) {
    // Bit 15 is the sign: &HFFFF is 65535 - 65536 = -1. Leading zeros do not count towards the
    // sixteen bits, and reading stops at the first digit outside the base, so &b102 gives 2. A
    // sign before the ampersand makes the result 0.
    const std::vector<NumberCase> cases = {
        {"&H7F", 127},
        {"&h7f", 127},
        {"&HFG", 15},
        {"  &H10", 16},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&HFFFF", -1},
        {"&H0000000000FF", 255},
        {"&O17", 15},
        {"&o17", 15},
        {"&Q17", 15},
        {"&O8", 0},
        {"&B101", 5},
        {"&b102", 2},
        {"&B1111111111111111", -1},
        {"&", 0},
        {"&X1", 0},
        {"&H", 0},
        {"-&H10", 0},
        {"+&B1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(text_to_number(c.text), c.expected);
    }
}

TEST(TextToNumber, ValuesOutsideTheIntegerRangeOverflow) {
    // 32767.5 is a tie whose even neighbour is 32768, one past the limit. The three ampersand
    // constants are all 65536, the first value that needs a seventeenth bit.
    const std::vector<std::string> texts = {
        "32768",
        "-32769",
        "32767.5",
        "-32768.6",
        "1E5",
        "3.2768E4",
        "1E999999999999999999999",
        "99999999999999999999999999999999",
        "&H10000",
        "&O200000",
        "&B10000000000000000",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE("'" + text + "'");
        EXPECT_EQ(failure_number([&] { text_to_number(text); }), error::overflow);
    }
}

TEST(NumberToText, GivesSignPositionAndDigits) {
    // Zero and positive numbers carry a blank where the minus would stand. Nothing follows the
    // last digit.
    const std::vector<std::pair<int, std::string>> cases = {
        {5, " 5"}, {0, " 0"}, {-5, "-5"}, {32767, " 32767"}, {-32768, "-32768"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(number_to_text(value), expected);
    }
}

} // namespace
} // namespace tovek
