// The about box from the menu: black, the project's version and the
// interface line from the bundle, the movie's still, and no movie played.
#include "editor/views/QNLAboutBoxController.h"

#include "editor/app/VYR7100Controller.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/WindowPictures.h"
#include "platform/bundle/Bundle.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace editor::views {
namespace {

// With the bundle's pictures, as the program shows them.
class AboutBoxTest : public tests::EditorTest {
protected:
    AboutBoxTest() { ui::ImageStore::setBundle(&editorBundle()); }
    ~AboutBoxTest() override { ui::ImageStore::setBundle(nullptr); }
};

TEST_F(AboutBoxTest, TheMenuShowsTheVersionAndInterfaceOnBlackAndStartsNoMovie)
{
    auto& controller = startController();
    bool pictured = false;
    QObject::connect(pictures.get(), &ui::WindowPictures::pictureWritten,
                     [&](const QString& path) { pictured = pictured || path.endsWith("/VYR7kAboutBox.png"); });
    controller.showAboutBox();
    auto* about = dynamic_cast<VYR7kAboutBoxController*>(controller.aboutBoxWindow());
    ASSERT_NE(about, nullptr) << "the console's about box";
    ASSERT_TRUE(waitForQt([&] { return about->widget().isVisible(); }));

    const platform::Plist* version = editorBundle().infoValue("CFBundleVersion");
    ASSERT_TRUE(version && version->asString() && !version->asString()->empty());
    ASSERT_NE(about->versionField(), nullptr);
    EXPECT_EQ(about->versionField()->text().toStdString(), "Version " + *version->asString());
    ASSERT_NE(about->interfaceField(), nullptr);
    EXPECT_EQ(about->interfaceField()->text(), "Ethernet");
    ASSERT_NE(about->movieView(), nullptr);
    EXPECT_EQ(about->plays(), 0) << "the movie is shown, not started";
    const QPixmap still = about->movieView()->pixmap();
    EXPECT_FALSE(still.isNull()) << "the movie view shows the still drawn into the bundle";
    const QImage picture = about->widget().grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::black));
    EXPECT_TRUE(waitForQt([&] { return pictured; })) << "the about box leaves its picture";

    // Shown again, the same box: still nothing plays.
    about->close();
    controller.showAboutBox();
    EXPECT_EQ(controller.aboutBoxWindow(), about);
    EXPECT_EQ(about->plays(), 0);
}

} // namespace
} // namespace editor::views
