/*
 * Checks the table archive_keys::kAll against itself and against the source text of its header: no
 * value and no name may occur twice, and the table must have as many entries as the header has
 * definitions. The count catches a key that was added to the header alone.
 */
#include "ipc/ArchiveKeys.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace {

TEST(ArchiveKeys, NoTwoNamesShareAValue)
{
    std::map<std::string_view, std::string_view> owners;
    for (const auto& key : archive_keys::kAll) {
        // emplace leaves an existing entry alone, so on a clash `at` points to the earlier key.
        const auto [at, added] = owners.emplace(key.value, key.name);
        EXPECT_TRUE(added) << key.name << " and " << at->second << " are both \"" << key.value << "\"";
    }
}

TEST(ArchiveKeys, TheTableListsEveryKeyOfTheHeaderOnce)
{
    std::map<std::string_view, int> names;
    for (const auto& key : archive_keys::kAll)
        EXPECT_EQ(++names[key.name], 1) << key.name << " is listed twice";

    std::ifstream header(tests::sourceDir() + "/ipc/ArchiveKeys.h");
    ASSERT_TRUE(header) << "the header is read from the source tree";
    std::size_t defined = 0;
    // Counts by the start of the line, so an indented or differently spelled definition is not
    // counted.
    for (std::string line; std::getline(header, line);)
        defined += line.starts_with("inline constexpr const char* k") ? 1 : 0;
    EXPECT_EQ(defined, std::size(archive_keys::kAll)) << "every key defined in the header is in kAll";
}

} // namespace
