#include "editor/app/QNLVersionCompare.h"

#include <gtest/gtest.h>

namespace {

using editor::compareVersionString;

struct VersionCase {
    const char* installed;
    const char* reference;
    int expected;
};

TEST(VersionCompare, InstalledAgainstReference)
{
    const VersionCase cases[] = {
        { "1.2.3", "1.2.10", -1 },  // numbers, not texts
        { "1.10", "1.9", 1 },
        { "1.3", "1.3b1", 0 },      // a stage that begins the other is the same
        { "1.3b1", "1.3", -1 },     // a stage against a release
        { "2.0a1", "2.0b1", -1 },   // alpha before beta
        { "2.0d5", "2.0a1", -1 },   // development before alpha
        { "1.0", "1.0.1", -1 },     // a further number is newer
        { "1.0", "1.0.b1", 1 },     // a further stage is older
        { "1.3b9", "1.3b10", -1 },  // digit runs as numbers
        { "1.3b10", "1.3b9", 1 },
        { "1.0a", "1.0A", 0 },      // letters of one rank are the same, whatever their case
        { "1.0A", "1.0a", 0 },
        { "1.05", "1.5", 0 },       // leading zeros
        { "1.0c1", "1.0d1", -1 },   // c ranks lowest of the stage letters
        { "1.0x1", "1.0c1", -1 },   // any other letter below c
        { "1.0x1", "1.0y1", -1 },   // two such letters by their codes
        { "1.0Y1", "1.0x1", 1 },
        { "1.0b1", "1.0bb", 1 },    // a digit above a letter
        { "99999999999999999999", "99999999999999999998", 1 }, // no overflow
        { "", "1.0", -1 },
        { "1.0", "1.0", 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareVersionString(c.installed, c.reference), c.expected)
            << c.installed << " against " << c.reference;
    }
}

TEST(VersionCompare, ComponentsOfDigitsOnlyAreNumeric)
{
    EXPECT_TRUE(editor::isNumericComponent("012"));
    EXPECT_TRUE(editor::isNumericComponent("")) << "the empty component counts, as 0";
    EXPECT_FALSE(editor::isNumericComponent("3b1"));
    EXPECT_FALSE(editor::isNumericComponent("-1"));
}

} // namespace
