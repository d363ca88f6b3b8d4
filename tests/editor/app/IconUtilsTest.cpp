/*
 * Looks up icons for application bundles and desktop entries that are laid out as real files, and
 * compares the bytes found with the bytes written. Each test works in a folder of its own, made
 * before it starts and removed afterwards. A test first writes the bundle or entry, then the icon
 * it points to, and then asks for the icon, since the lookup goes to the disk. An icon that cannot
 * be used must come back as no icon at all, not as an empty one.
 */
#include "editor/app/QNLIconUtils.h"

#include "platform/plist/Plist.h"
#include "platform/plist/PlistIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace editor {
namespace {

class IconUtilsTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart and the test's name keeps tests apart. GoogleTest
    // sets the current test before it constructs the fixture, so the name is already available
    // here.
    std::string folder = ::testing::TempDir() + "icon-utils-" + std::to_string(::getpid()) + "-"
        + ::testing::UnitTest::GetInstance()->current_test_info()->name();

    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // disk when the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // X.app with Contents/Info.plist holding `iconFile` (none when empty).
    std::string makeBundle(const std::string& name, const std::string& iconFile)
    {
        const std::string app = folder + "/" + name + ".app";
        std::filesystem::create_directories(app + "/Contents/Resources");
        platform::PlistDictionary info;
        info.set("CFBundleIdentifier", platform::Plist::string("org.example." + name));
        // An empty name leaves the key out altogether, which is a different case from a key that
        // names a missing file.
        if (!iconFile.empty())
            info.set("CFBundleIconFile", platform::Plist::string(iconFile));
        EXPECT_TRUE(platform::plist::writeFileAtomic(app + "/Contents/Info.plist", platform::Plist(info)));
        return app;
    }

    static std::string bytesOf(const std::optional<KeysetIcon>& icon)
    {
        // Gives a missing icon a text of its own, so that it cannot be taken for an icon with zero
        // bytes.
        return icon ? std::string(icon->bytes.begin(), icon->bytes.end()) : std::string("<none>");
    }
};

TEST_F(IconUtilsTest, BundleIconFileIsReadFromItsResources)
{
    const auto& utils = QNLIconUtils::defaultIconUtils();
    const std::string withPng = makeBundle("Png", "Cutter.png");
    writeFile(withPng + "/Contents/Resources/Cutter.png", "png bytes");
    // The trailing slash is deliberate: a bundle path that ends in one must work too.
    const auto icon = utils.iconForBundle(withPng + "/");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->origin, KeysetIcon::Origin::Image);
    EXPECT_EQ(bytesOf(icon), "png bytes");

    const std::string bare = makeBundle("Bare", "Grader");
    // A decoy. This file matches the name exactly, yet the .icns file beside it has to be chosen.
    writeFile(bare + "/Contents/Resources/Grader", "not this one");
    writeFile(bare + "/Contents/Resources/Grader.icns", "icns bytes");
    EXPECT_EQ(bytesOf(utils.iconForBundle(bare)), "icns bytes") << "a name without extension reads .icns";

    // For "../Info.plist" the target does exist, one level above Resources, so that row is refused
    // because of where the name leads and not because the file is missing.
    struct Case {
        const char* what;
        std::string bundle;
    } cases[] = {
        { "no CFBundleIconFile", makeBundle("NoKey", "") },
        { "a missing file", makeBundle("Missing", "Gone.png") },
        { "a name that leaves Resources", makeBundle("Escape", "../Info.plist") },
        { "an empty file", makeBundle("Empty", "Empty.png") },
        { "not a bundle", folder + "/Nothing.app" },
    };
    // Gives the "Empty" bundle a file that exists but has no bytes; without it the row would only
    // repeat the missing file.
    writeFile(folder + "/Empty.app/Contents/Resources/Empty.png", "");
    for (const Case& c : cases)
        EXPECT_FALSE(utils.iconForBundle(c.bundle)) << c.what;
}

TEST_F(IconUtilsTest, DesktopIconIsReadOnlyFromAnAbsoluteImagePath)
{
    // The extension is in capitals, so the last row also shows that its case does not matter.
    const std::string image = folder + "/share/grader.PNG";
    writeFile(image, "desktop png");
    // A null icon stands for the absolute path of the image, which is known only at run time.
    struct Case {
        const char* icon;
        const char* expected;
    } cases[] = {
        { "", "<none>" },
        { "grader", "<none>" },             // a theme name
        { "share/grader.PNG", "<none>" },   // relative
        { "/no/such/file.png", "<none>" },
        { nullptr, "desktop png" },         // the image above
    };
    for (const Case& c : cases) {
        // The same entry is rewritten for each row. The last row must succeed after four lookups
        // of this path that found nothing, so an earlier answer may not be kept.
        const std::string path = folder + "/org.example.grader.desktop";
        const std::string icon = c.icon ? std::string(c.icon) : image;
        writeFile(path, "[Desktop Entry]\nType=Application\nName=Grader\nIcon=" + icon + "\n");
        EXPECT_EQ(bytesOf(QNLIconUtils::defaultIconUtils().iconForBundle(path)), c.expected) << icon;
    }
    // The name is absolute and ends in .png, so nothing but the kind of the file can rule it out.
    const std::string folderIcon = folder + "/dir.png";
    std::filesystem::create_directories(folderIcon);
    writeFile(folder + "/x.desktop", "[Desktop Entry]\nIcon=" + folderIcon + "\n");
    EXPECT_FALSE(QNLIconUtils::defaultIconUtils().iconForBundle(folder + "/x.desktop")) << "a folder";
}

} // namespace
} // namespace editor
