// The LCD buttons' shared look: colour codes that are not colours show as
// none, and a text of any number of lines stays inside its view, the lines
// resting on their offsets above the bottom edge and centred.
#include "editor/ui/LCDButtonLook.h"

#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/EditorFonts.h"
#include "editor/ui/QNLDisplay.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>
#include <optional>

namespace {

using namespace editor::ui;

TEST(LCDButtonLookTest, AColourCodeOutsideZeroToSevenShowsAsNone)
{
    struct Case {
        std::int64_t code;
        int index;
    };
    const Case cases[] = {
        { 0, 0 }, { 3, 3 }, { 7, 7 }, { 8, 7 }, { 9, 7 }, { -1, 7 },
        { std::numeric_limits<std::int64_t>::min(), 7 }, { std::numeric_limits<std::int64_t>::max(), 7 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(lcdButtonColourIndex(c.code), c.index) << "code " << c.code;
}

TEST(LCDButtonLookTest, PictureSetsNameTheConsolesPicturesAndNoneForABadCode)
{
    editor::VYR7100_Constant_Server server;
    struct Case {
        LCDButtonPictures kind;
        std::int64_t code;
        const char* name;
    };
    const Case cases[] = {
        { LCDButtonPictures::Off, 0, "lcd_button_dk_grn" },
        { LCDButtonPictures::On, 5, "lcd_button_brt_orng_on" },
        { LCDButtonPictures::SelectedOff, 7, "lcd_button_none__sel_off" },
        { LCDButtonPictures::SelectedOn, 2, "lcd_button_dk_red_sel_on" },
        { LCDButtonPictures::Off, 9, "lcd_button_none" },
        { LCDButtonPictures::On, -4, "lcd_button_none_on" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LCDButtonPictureSet::load(server, c.kind).name(c.code).toStdString(), c.name) << "code " << c.code;
    EXPECT_TRUE(LCDButtonPictureSet().name(3).isEmpty()) << "an empty set names nothing";
}

TEST(LCDButtonLookTest, LinesStartTheirCountMinusOneMinusIndexLineHeightsAboveTheBottom)
{
    struct Case {
        int lines;
        int height;
        std::vector<int> offsets;
    };
    const Case cases[] = {
        { 3, 32, { 20, 10, 0 } },     // three lines fill the view
        { 1, 32, { 0 } },             // one line rests on the bottom, inside the view
        { 2, 32, { 15, 0 } },
        { 4, 32, { 21, 14, 7, 0 } },  // four lines no longer run below the view
        { 3, 1, { 0, 0, 0 } },        // no room: every line on the bottom
        { 0, 32, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(lcdButtonLineOffsets(c.lines, c.height), c.offsets) << c.lines << " lines in " << c.height;
}

// Rows and columns of the pixels that differ from the background.
struct Ink {
    std::optional<int> top, bottom, left, right;
};

Ink inkOf(const QString& text, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        drawLCDButtonText(painter, QRectF(QPointF(0, 0), QSizeF(size)), text,
                          TextAttributes { fixedPitchFont(10), Qt::white });
    }
    Ink ink;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::black)) {
                ink.top = ink.top ? std::min(*ink.top, y) : y;
                ink.bottom = y;
                ink.left = ink.left ? std::min(*ink.left, x) : x;
                ink.right = ink.right ? std::max(*ink.right, x) : x;
            }
    return ink;
}

TEST(LCDButtonLookTest, TextOfAnyLineCountIsDrawnInsideTheViewAndCentred)
{
    tests::qtApplication();
    const QSize size(60, 32);
    for (const QString& text : { QStringLiteral("WW"), QStringLiteral("WW\nWW\nWW"), QStringLiteral("W\nW\nW\nW") }) {
        const Ink ink = inkOf(text, size);
        ASSERT_TRUE(ink.top && ink.left) << text.toStdString() << ": something is drawn";
        EXPECT_GE(*ink.top, 0);
        EXPECT_GE(*ink.bottom, size.height() / 2) << text.toStdString() << ": the last line sits low in the view";
        EXPECT_LE(std::abs(*ink.left - (size.width() - 1 - *ink.right)), 2) << text.toStdString() << ": centred";
    }
    const Ink three = inkOf(QStringLiteral("W\nW\nW"), size);
    EXPECT_LE(*three.top, 4) << "three lines reach up to the top";
}

} // namespace
