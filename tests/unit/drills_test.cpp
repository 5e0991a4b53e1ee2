#include "language/drills.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovek {
namespace {

struct NameCase {
    std::string line;
    std::string expected;
};

TEST(DrillNameOf, TakesColumnTenUpToTheFirstDotAtOrAfterIt) {
    const std::vector<NameCase> cases = {
        {".perform drill", "drill"},
        {".perform drill.comment", "drill"},
        {".perform drill.", "drill"},
        {".perform .drill", ""},
        {".p.r.o.m.drill", "drill"},           // dots before column 10 are not looked at
        {".perform  two words", " two words"}, // a second blank is part of the name
        {".perform Drill ", "Drill "},
        {".perform x", "x"},
        {".perform ", ""},
        {".perform", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.line + "'");
        EXPECT_EQ(drill_name_of(c.line), c.expected);
    }
}

} // namespace
} // namespace tovek
