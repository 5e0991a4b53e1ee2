#include "machine/code_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovek {
namespace {

// Runs of plain text go across eight bytes at a time; every byte, at every place in such a run,
// must still come out as its own Unicode form.
TEST(AppendUtf8, EveryByteAtEveryPlaceOfARun) {
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t place = 0; place < 17; ++place) {
            std::string text(17, 'a');
            text[place] = static_cast<char>(byte);
            std::string expected;
            for (char c : text) {
                expected += utf8_of(static_cast<uint8_t>(c));
            }
            std::string out = "kept:";
            append_utf8(out, text);
            ASSERT_EQ(out, "kept:" + expected) << "byte " << byte << " at " << place;
        }
    }
}

TEST(Utf8Of, ControlBytesArePicturesNeverControls) {
    EXPECT_EQ(utf8_of(0), " ");
    EXPECT_EQ(utf8_of(1), "☺");
    EXPECT_EQ(utf8_of(27), "←");
    EXPECT_EQ(utf8_of(127), "⌂");
    EXPECT_EQ(utf8_of(255), "\u00a0");
}

struct Utf8Case {
    std::string bytes;
    bool valid;
};

// The forms a UTF-8 reader must refuse, beside ones it must take.
TEST(IsValidUtf8, RefusesOverlongSurrogatesAndCutSequences) {
    const std::vector<Utf8Case> cases = {
        {"", true},
        {"plain", true},
        {"é ═ € 𝄞", true},
        {"\xC3", false},             // cut short
        {"\xC3\x28", false},         // no continuation
        {"\xC0\xAF", false},         // overlong "/"
        {"\xE0\x80\xAF", false},     // overlong "/" in three bytes
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\x82", false},             // code page 437 "é"
        {"R\x82ponse", false},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
    }
}

// Every character the code page has beyond ASCII comes back as its own byte, except the
// pictures of the bytes that steer the reading of lines.
TEST(CodePageTextOf, EveryCharacterOfTheTableComesBackAsItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        if (byte >= 32 && byte < 127) {
            continue;
        }
        std::vector<UnmappedCharacter> unmapped;
        std::string text = code_page_text_of(utf8_of(static_cast<uint8_t>(byte)), unmapped);
        bool steers = byte == 9 || byte == 10 || byte == 12 || byte == 13 || byte == 26;
        EXPECT_EQ(text, steers ? "?" : std::string(1, static_cast<char>(byte))) << byte;
        EXPECT_EQ(unmapped.size(), steers ? 1U : 0U) << byte;
    }
}

TEST(CodePageTextOf, UnmappedCharactersAreNotedWhereTheyStand) {
    std::vector<UnmappedCharacter> unmapped;
    EXPECT_EQ(code_page_text_of("a€b\xFF"
                                "c",
                                unmapped),
              "a?b?c");
    ASSERT_EQ(unmapped.size(), 2U);
    EXPECT_EQ(unmapped[0].offset, 1U);
    EXPECT_EQ(unmapped[0].character, "€");
    EXPECT_EQ(unmapped[1].offset, 5U);
    EXPECT_EQ(unmapped[1].character, "\xFF");
    EXPECT_EQ(code_point_of("€"), U'€');
    EXPECT_EQ(code_point_of("\xFF"), 0U);
}

} // namespace
} // namespace tovek
