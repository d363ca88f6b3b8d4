// The ROM icons in the build tree's bundle: both numbered sets, under the
// names the LCD-button displays and the icon menu ask for.
#include "editor/ui/ImageStore.h"
#include "editor/ui/RomIconNames.h"
#include "tests/support/editor/EditorTest.h"

#include <QImage>

namespace {

using editor::ui::RomIconPicture;
using editor::ui::romIconPictureName;

// Checks how a picture kind and a zero-based index become a name, then loads the named pictures of
// both sets through the image store to see that they exist and share one size. The store's bundle
// is static state, so it is set before the first load and cleared at the end.
class RomIconPicturesTest : public tests::EditorTest {};

// The number is the index plus one, padded to two digits: index 8 gives 09, index 9 gives 10. The
// last two rows step just outside 0 to 39.
TEST(RomIconNames, IconIndexIsPictureNumberMinusOne)
{
    const struct {
        RomIconPicture kind;
        int index;
        const char* name;
    } cases[] = {
        {RomIconPicture::Display, 0, "rom_icons_01"},
        {RomIconPicture::Display, 8, "rom_icons_09"},
        {RomIconPicture::Display, 9, "rom_icons_10"},
        {RomIconPicture::Display, 39, "rom_icons_40"},
        {RomIconPicture::Popup, 0, "rom_icons_popup_01"},
        {RomIconPicture::Popup, 9, "rom_icons_popup_10"},
        {RomIconPicture::Popup, 39, "rom_icons_popup_40"},
        {RomIconPicture::Display, -1, ""},
        {RomIconPicture::Popup, 40, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(romIconPictureName(c.kind, c.index).toStdString(), c.name) << "icon " << c.index;
}

TEST_F(RomIconPicturesTest, TheBundleHoldsFortyDistinctIconsOfEachSet)
{
    editor::ui::ImageStore::setBundle(&editorBundle());
    for (const auto kind : {RomIconPicture::Display, RomIconPicture::Popup}) {
        // Null at the start of each set, so the first icon differs from it; later icons are
        // compared with the one just before.
        QImage previous;
        for (int index = 0; index < editor::ui::kRomIconCount; ++index) {
            const QString name = romIconPictureName(kind, index);
            SCOPED_TRACE(name.toStdString());
            const QImage image = editor::ui::ImageStore::image(name).toImage();
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(64, 48));
            EXPECT_NE(image, previous) << "each icon has its own number";
            previous = image;
        }
    }
    // The display set lets the button's background show round its glyph.
    const QImage display = editor::ui::ImageStore::image(romIconPictureName(RomIconPicture::Display, 0)).toImage();
    EXPECT_EQ(display.pixelColor(1, 1).alpha(), 0);
    editor::ui::ImageStore::setBundle(nullptr);
}

} // namespace
