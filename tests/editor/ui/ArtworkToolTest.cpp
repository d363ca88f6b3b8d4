// vyr7k-artwork as the build runs it: every picture its makers draw lands
// in the resources folder beside the base Info.plist's own keys and the
// makers' entries, and a broken base leaves no output.
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/KeysetIconPicture.h"
#include "editor/views/QNLAboutBoxController.h"
#include "platform/bundle/Bundle.h"
#include "editor/ui/WindowLayout.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives a test its own input file and output tree for one run of the tool. The test writes the
// base file, calls run() and, once the exit code is 0, reads the results back through the plist at
// output or through resourcePicture. The paths build on one another in declaration order, so
// folder must stay first and bundle must come before output and resources. The folder is removed
// with the object, so a later test does not find the results of an earlier one.
struct ArtworkRun {
    fs::path folder = fs::path(tests::TestEnvironment::root()) / "artwork";
    fs::path base = folder / "Info.plist.base";
    // Laid out as a bundle, so that pictures are looked up as views do.
    fs::path bundle = folder / "Artwork.app";
    fs::path output = bundle / "Contents" / "Info.plist";
    fs::path resources = bundle / "Contents" / "Resources";

    // Makes just the outer folder, enough to write the base file; nothing below Artwork.app is
    // made here.
    ArtworkRun() { fs::create_directories(folder); }
    ~ArtworkRun() { fs::remove_all(folder); }

    std::optional<int> run()
    {
        tests::ChildProcess tool({ tests::binDir() + "/vyr7k-artwork", base.string(), output.string(),
                                   resources.string(), tests::sourceDir() + "/editor/views/layouts" });
        // An optional without a value equals neither 0 nor 1, so a run that yields no exit code
        // fails the success tests and the failure test alike.
        return tool.waitForExit(60);
    }
};

// One key is enough: the first test looks for it in the output to show that the base's keys
// survive.
const char kBaseInfo[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.base</string></dict></plist>
)";

QImage resourcePicture(const ArtworkRun& run, const std::string& name)
{
    // A missing or unreadable file gives a null QImage rather than an error, so callers check
    // isNull() or the size before they read pixels. The name comes without its extension.
    return QImage(QString::fromStdString((run.resources / (name + ".png")).string()));
}

TEST(ArtworkToolTest, DrawsEveryNamedPictureAndKeepsTheBaseKeys)
{
    ArtworkRun run;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tool starts.
    std::ofstream(run.base) << kBaseInfo;
    ASSERT_EQ(run.run(), 0);

    auto info = platform::plist::readFile(run.output.string());
    ASSERT_TRUE(info && info->asDictionary());
    const auto& dictionary = *info->asDictionary();
    const platform::Plist* identifier = dictionary.find("CFBundleIdentifier");
    ASSERT_TRUE(identifier && identifier->asString());
    EXPECT_EQ(*identifier->asString(), "com.example.base");

    // Every picture a widget dictionary names was drawn, with the widget's
    // transparent corners.
    for (const char* key : { "JogShuttleControlInfo", "VStickControlInfo", "JoystickControlInfo",
                             "TrackballRingControlInfo" }) {
        const platform::Plist* widget = dictionary.find(key);
        ASSERT_TRUE(widget && widget->asDictionary()) << key;
        const platform::Plist* list = widget->asDictionary()->find("ImageList");
        ASSERT_TRUE(list && list->asArray()) << key;
        std::vector<const platform::Plist*> names;
        // An entry is either a name or an array of names, and one level of nesting is flattened:
        // [a, [b, c]] gives a, b, c. The pointers lead into info, which has to outlive them
        // unchanged.
        for (const platform::Plist& entry : *list->asArray()) {
            if (entry.asArray())
                for (const platform::Plist& name : *entry.asArray())
                    names.push_back(&name);
            else
                names.push_back(&entry);
        }
        // Without this an empty list would pass, as the loop below would check nothing.
        ASSERT_FALSE(names.empty()) << key;
        for (const platform::Plist* name : names) {
            ASSERT_TRUE(name->asString()) << key;
            const QImage picture = resourcePicture(run, *name->asString());
            ASSERT_FALSE(picture.isNull()) << *name->asString() << " of " << key << " was not drawn";
            // pixel() reports alpha 255 for a picture without an alpha channel, so 0 shows both
            // that the channel was saved and that the corner is clear.
            EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << *name->asString();
        }
    }
}

TEST(ArtworkToolTest, DrawsTheFourLcdButtonPicturesOfEveryColourCode)
{
    ArtworkRun run;
    std::ofstream(run.base) << kBaseInfo;
    ASSERT_EQ(run.run(), 0);
    const editor::VYR7100_Constant_Server names;
    using NameAt = editor::OptionalName (editor::QNL_Constant_Server::*)(std::int32_t) const;
    // Pointers to members let one loop ask for the four names; the order here gives the picture
    // numbers 0 to 3 in the failure messages.
    const NameAt variants[] = { &editor::QNL_Constant_Server::lcdButtonOffImageNameAtIndex,
                                &editor::QNL_Constant_Server::lcdButtonOnImageNameAtIndex,
                                &editor::QNL_Constant_Server::lcdButtonSelectedOffImageNameAtIndex,
                                &editor::QNL_Constant_Server::lcdButtonSelectedOnImageNameAtIndex };
    for (std::int32_t colour = 0; colour < 8; ++colour) {
        std::vector<QImage> pictures;
        for (NameAt variant : variants) {
            const std::string name((names.*variant)(colour).value_or(""));
            pictures.push_back(resourcePicture(run, name));
            // Stops before the comparisons, since two null pictures would agree in size.
            ASSERT_FALSE(pictures.back().isNull()) << "colour " << colour << ": " << name << " was not drawn";
        }
        // One size for the set, and each of the four looks different.
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i].size(), pictures[0].size()) << "colour " << colour;
            // Starting at i + 1 compares each pair once: (0,1), (0,2), (0,3), (1,2), (1,3), (2,3).
            // Pictures of different size also count as unequal, which is why the size has its own
            // check.
            for (std::size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_NE(pictures[i], pictures[j]) << "colour " << colour << ": pictures " << i << " and " << j;
        }
    }
}

TEST(ArtworkToolTest, DrawsTheConsoleOfTheMainWindowsLayoutAndEveryCellItShows)
{
    ArtworkRun run;
    std::ofstream(run.base) << kBaseInfo;
    ASSERT_EQ(run.run(), 0);
    // Read from the folder that run() hands to the tool, so both sides work from the same layout.
    const auto layout = editor::ui::WindowLayout::fromFile(tests::sourceDir() + "/editor/views/layouts/MainMenu.plist");
    ASSERT_TRUE(layout) << layout.error();

    const QImage console = resourcePicture(run, "VYR7kMainWindow");
    // A picture that was not drawn has an empty size and fails here, before the pixel reads that
    // need a real one.
    ASSERT_EQ(console.size(), layout->size);
    EXPECT_EQ(qAlpha(console.pixel(0, 0)), 0) << "the corner is outside the console";
    EXPECT_EQ(qAlpha(console.pixel(console.width() / 2, console.height() / 2)), 255);

    int cells = 0;
    for (const editor::ui::ViewLayout& view : layout->views) {
        for (const auto& cell : view.cells) {
            for (const QString& name : { cell.image, cell.alternateImage }) {
                if (name.isEmpty())
                    continue;
                // Counts names, not distinct pictures: a picture shared by two cells counts twice.
                // The count only has to show that the loops found something to check.
                ++cells;
                const QImage picture = resourcePicture(run, name.toStdString());
                ASSERT_FALSE(picture.isNull()) << name.toStdString() << " of " << view.className.toStdString();
                EXPECT_EQ(picture.size(), view.cellSize) << name.toStdString();
            }
        }
    }
    EXPECT_GT(cells, 0) << "the main window's matrices show drawn cells";
}

TEST(ArtworkToolTest, DrawsTheGroupIconsConnectionImagesApplicationIconAndAboutStillUnderTheNamesViewsAskFor)
{
    tests::qtApplication();
    ArtworkRun run;
    std::ofstream(run.base) << kBaseInfo;
    ASSERT_EQ(run.run(), 0);
    // Opened after the run, because the tool writes the bundle's Info.plist.
    const platform::Bundle* bundle = platform::Bundle::open(run.bundle.string());
    ASSERT_TRUE(bundle);
    editor::ui::ImageStore::setBundle(bundle);

    std::vector<std::string> names = { editor::kConnectedImage, editor::kNotConnectedImage,
                                       editor::ui::kGenericApplicationIconName, editor::views::kAboutMovieStill };
    const editor::VYR7100_Constant_Server server;
    // Both ends are included, so 41 group names join the four fixed ones. A group without a name
    // shows up as "(none)" in the failure message.
    for (std::int32_t group = 0; group <= 40; ++group)
        names.emplace_back(server.groupIconNameForGroup(group).value_or("(none)"));
    for (const std::string& name : names)
        EXPECT_FALSE(editor::ui::ImageStore::image(QString::fromStdString(name)).isNull()) << name;
    // The store is shared by the whole process, so it must let go of this bundle before the folder
    // is removed. The loop above uses EXPECT, not ASSERT, so a missing picture does not skip this
    // line.
    editor::ui::ImageStore::setBundle(nullptr);
}

TEST(ArtworkToolTest, ABaseThatIsNoDictionaryFailsAndWritesNothing)
{
    ArtworkRun run;
    // Well-formed XML with an array at the root, so it is the type of the root that is refused and
    // not the syntax.
    std::ofstream(run.base) << "<plist version=\"1.0\"><array/></plist>\n";
    EXPECT_EQ(run.run(), 1);
    EXPECT_FALSE(fs::exists(run.output));
}

} // namespace
