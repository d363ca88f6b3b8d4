// Window pictures: a shown window leaves a PNG named after its frame
// autosave name, else its nib name, once it has been painted.
#include "editor/ui/WindowPictures.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace {

// Shows three windows in turn to one WindowPictures writer, whose folder lies under the test root,
// and checks which PNG each leaves and what it holds. The pictureWritten signal fills a list of
// file names that is cleared for each case, so every wait ends on a picture of the current case. A
// window must get its names before it is shown.
class WindowPicturesTest : public tests::EditorTest {};

TEST_F(WindowPicturesTest, AShownWindowLeavesAPictureUnderItsAutosaveNameElseItsNibName)
{
    const QString folder = QString::fromStdString(tests::TestEnvironment::root() + "/pictures");
    editor::ui::WindowPictures writer(folder);
    QStringList written;
    QObject::connect(&writer, &editor::ui::WindowPictures::pictureWritten,
                     [&](const QString& path) { written << QFileInfo(path).fileName(); });

    struct Case {
        const char* nibName;
        const char* autosaveName;
        const char* picture; // nullptr: none
    } cases[] = {
        { "MainMenu", "QNLMainWindPos", "QNLMainWindPos.png" },
        { "installWindow", "", "installWindow.png" },
        { "", "", nullptr },
    };
    for (const Case& c : cases) {
        written.clear();
        QWidget window;
        window.resize(120, 80);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        // The colour is read back from the saved file, so a picture taken before the window was
        // painted fails the test.
        palette.setColor(QPalette::Window, QColor(10, 200, 30));
        window.setPalette(palette);
        editor::ui::setWindowNames(window, c.nibName, c.autosaveName);
        window.show();
        if (!c.picture) {
            // A named window shown after it shows that this one was passed over.
            QWidget named;
            editor::ui::setWindowNames(named, "probe", "");
            named.show();
            ASSERT_TRUE(waitForQt([&] { return !written.isEmpty(); }));
            EXPECT_EQ(written, QStringList { "probe.png" }) << "a window without names gets no picture";
            continue;
        }
        ASSERT_TRUE(waitForQt([&] { return !written.isEmpty(); })) << c.picture;
        EXPECT_EQ(written, QStringList { c.picture });
        const QImage image(folder + "/" + c.picture);
        // The size is the one set above, which puts the point (60, 40) in the middle. A file that
        // could not be read gives a null image of size 0 by 0 and stops here, before the pixel is
        // read.
        ASSERT_EQ(image.size(), QSize(120, 80));
        EXPECT_EQ(image.pixelColor(60, 40), QColor(10, 200, 30)) << "the window as painted";
    }
}

} // namespace
