#include "machine/code_page.hpp"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace tovek
