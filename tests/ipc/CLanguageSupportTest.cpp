/*
 * Tests the lookup of texts in a property list named after the language code in the application
 * support folder. Each test starts with no data folder, writes the tables it needs and then
 * constructs a CLanguageSupport. The tests keep two answers apart: without a table a lookup gives
 * back its key, while with a table a missing key gives no value.
 */
#include "ipc/CLanguageSupport.h"

#include "platform/bundle/Paths.h"
#include "platform/plist/PlistIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CLanguageSupportTest : public ::testing::Test {
protected:
    // Deletes everything below dataHome(), so the tests have to run with that set to a scratch
    // folder. A folder that does not exist is no error for remove_all.
    void SetUp() override { fs::remove_all(platform::paths::dataHome()); }

    static std::string folder() { return platform::paths::applicationSupport(); }

    // The ASSERT macros need a function that returns void. When one fails it leaves only this
    // helper, and the calling test goes on.
    static void writeTable(const std::string& path, const platform::Plist& root)
    {
        ASSERT_TRUE(platform::paths::makeFolders(fs::path(path).parent_path().string()));
        ASSERT_TRUE(platform::plist::writeFileAtomic(path, root));
    }

    static void writeGermanTable()
    {
        platform::PlistDictionary table;
        table.set("Color", platform::Plist::string("Farbe"));
        // An integer among the texts, for the lookup of a value that has the wrong type.
        table.set("Count", platform::Plist::integer(3));
        writeTable(folder() + "/de.plist", platform::Plist(table));
    }
};

TEST_F(CLanguageSupportTest, WithoutATableEveryLookupIsACopyOfTheKey)
{
    // No folder at all, then a folder without the language's file.
    for (bool makeFolder : {false, true}) {
        if (makeFolder) {
            ASSERT_TRUE(platform::paths::makeFolders(folder()));
        }
        CLanguageSupport language("fr");
        EXPECT_FALSE(language.HasTable());
        EXPECT_EQ(language.CopyStringForKey("Timeline"), std::optional<std::string>("Timeline"));
        // The empty key gives an empty text, which is not the same as std::nullopt.
        EXPECT_EQ(language.CopyStringForKey(""), std::optional<std::string>(""));
    }
}

TEST_F(CLanguageSupportTest, WithATableKeysGiveTheirTextAndMissingKeysGiveNone)
{
    writeGermanTable();
    CLanguageSupport language("de");
    ASSERT_TRUE(language.HasTable());
    EXPECT_EQ(language.CopyStringForKey("Color"), std::optional<std::string>("Farbe"));
    EXPECT_EQ(language.CopyStringForKey("Timeline"), std::nullopt) << "a table without the key must not echo it";
    EXPECT_EQ(language.CopyStringForKey("Count"), std::nullopt) << "a value that is not a text is no text";
}

TEST_F(CLanguageSupportTest, FilesThatAreNoTableOfTextsGiveNoTable)
{
    struct Case {
        const char* name;
        const char* content;
    };
    // name, file content
    const Case cases[] = {
        {"garbage", "this is not a property list"},
        {"empty", ""},
        {"array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>"},
    };
    ASSERT_TRUE(platform::paths::makeFolders(folder()));
    // The array root is a well-formed property list, so parsing alone is not enough: the root must
    // be a dictionary.
    for (const Case& c : cases) {
        // Opening the stream truncates the file, so each content replaces the one before. The
        // temporary stream closes at the end of the statement, before the constructor looks for
        // the file.
        std::ofstream(folder() + "/xx.plist") << c.content;
        CLanguageSupport language("xx");
        EXPECT_FALSE(language.HasTable()) << c.name;
        EXPECT_EQ(language.CopyStringForKey("a"), std::optional<std::string>("a")) << c.name;
    }
}

TEST_F(CLanguageSupportTest, LanguageCodesThatAreNoPlainShortNameNeverLeaveTheFolder)
{
    // Tables that a code escaping the folder would reach.
    platform::PlistDictionary table;
    table.set("a", platform::Plist::string("outside"));
    writeTable(platform::paths::dataHome() + "/evil.plist", platform::Plist(table));
    writeTable(folder() + "/sub/x.plist", platform::Plist(table));
    writeTable(folder() + "/abcdefghijklmnopq.plist", platform::Plist(table));

    // The tables written above map "a" to "outside", so getting "a" back shows that none of them
    // was used. The code of 17 letters has its file in the right folder and is refused for its
    // length alone; 16 letters pass below.
    const char* codes[] = {"../evil", "sub/x", "/tmp/evil", "", "abcdefghijklmnopq", "de.", "de\n"};
    for (const char* code : codes) {
        EXPECT_FALSE(CLanguageSupport::IsPlainLanguageCode(code)) << code;
        CLanguageSupport language(code);
        EXPECT_FALSE(language.HasTable()) << code;
        EXPECT_EQ(language.CopyStringForKey("a"), std::optional<std::string>("a")) << code;
    }
    for (const char* code : {"en", "pt-BR", "zh_Hans", "abcdefghijklmnop"})
        EXPECT_TRUE(CLanguageSupport::IsPlainLanguageCode(code)) << code;
    // A null code is accepted and gives an object without a table.
    CLanguageSupport none(nullptr);
    EXPECT_FALSE(none.HasTable());
}

TEST_F(CLanguageSupportTest, CurrentIsTheLatestInstanceUntilItIsDestroyed)
{
    EXPECT_EQ(CLanguageSupport::Current(), nullptr);
    {
        CLanguageSupport first("en");
        EXPECT_EQ(CLanguageSupport::Current(), &first);
        {
            CLanguageSupport second("de");
            EXPECT_EQ(CLanguageSupport::Current(), &second);
        }
        // Current() does not fall back to `first`, although that one is still alive: destroying
        // the latest instance leaves null.
        EXPECT_EQ(CLanguageSupport::Current(), nullptr);
    }
    EXPECT_EQ(CLanguageSupport::Current(), nullptr);
}

} // namespace
