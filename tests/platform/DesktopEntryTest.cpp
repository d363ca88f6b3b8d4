/*
 * Checks that an application entry written as text parses back to the same values, and that
 * control characters are refused.
 */
#include "platform/desktop/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

using platform::desktop::DesktopEntry;

TEST(DesktopEntry, AnApplicationEntryReadsBackWithItsNameProgramAndKeys)
{
    const std::string program = "/home/u/apps/VYR-7100 Ethernet uninstaller.app/Contents/Linux/vyr7100-uninstaller";
    auto text = DesktopEntry::applicationText("VYR-7100 Ethernet Uninstaller", program, { { "X-Extra", "1" } });
    ASSERT_TRUE(text);
    const DesktopEntry entry = DesktopEntry::parse(*text);
    EXPECT_EQ(*entry.value("Type"), "Application");
    EXPECT_EQ(*entry.value("Name"), "VYR-7100 Ethernet Uninstaller");
    EXPECT_EQ(entry.program(), program) << "the path with its blanks is one argument";
    EXPECT_EQ(*entry.value("X-Extra"), "1");

    // Each tuple puts a line break or carriage return in one place: name, path or extra value. A
    // desktop entry is read line by line, so a break inside a value would start a new line.
    for (const auto& [name, path, extra] : { std::tuple { "A\nB", "/p", "" }, std::tuple { "A", "/p\n", "" },
                                             std::tuple { "A", "/p", "x\ry" } })
        EXPECT_FALSE(DesktopEntry::applicationText(name, path, { { "X-Extra", extra } })) << "no control character";
}

} // namespace
