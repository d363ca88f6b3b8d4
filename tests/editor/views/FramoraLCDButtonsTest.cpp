// The clip panel's LCD buttons: the matrix shows the buttons of its bank in
// their colours, marked buttons in the marked pictures, and a colour code
// that is no colour as none; the display views draw their button's text or
// ROM icon in the bank shown and stay selected for the same position in any
// bank.
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/ImageStore.h"
#include "editor/views/QNLFramoraLCDButtonMatrix.h"
#include "editor/views/QNL_Framora_LCD_Button_Display.h"
#include "platform/app/NotificationCenter.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QImage>

namespace editor::views {
namespace {

using platform::app::NotificationCenter;
using platform::app::UserInfo;

// Most tests post notices straight to the notification centre or through the controller and read
// back the picture names or pixels that result, so no panel window is needed. Buttons are numbered
// through all banks, 40 to a bank: number 85 is position 5 of bank 2, since 2 * 40 + 5 = 85.
class FramoraLCDButtonsTest : public tests::EditorTest {
protected:
    void SetUp() override
    {
        startController();
        // The store is handed a pointer to the bundle, and TearDown sets it back to null so that
        // it does not carry over into the next test.
        ui::ImageStore::setBundle(&editorBundle());
    }
    void TearDown() override { ui::ImageStore::setBundle(nullptr); }

    // Looks in group 36, the model's group for the buttons that the matrix shows as group 44. The
    // index runs through all banks. A control of another class comes back as null from the cast,
    // so callers assert before they use it.
    QNLFramoraLCDButtonControl* button(int index) const
    {
        return dynamic_cast<QNLFramoraLCDButtonControl*>(controller->modelData()->controlForKeysetLayerGroupAtIndex(
            controller->selectedKeyset(), controller->selectedLayer(), 36, index));
    }
    // Group 3 holds the displays, numbered as the buttons are: display 85 belongs to button 85.
    QNLControl* buttonDisplay(int index) const
    {
        return controller->modelData()->displayForKeysetLayerGroupAtIndex(controller->selectedKeyset(),
                                                                          controller->selectedLayer(), 3, index);
    }
    // A 40-cell matrix of group 44, awake.
    std::unique_ptr<QNLFramoraLCDButtonMatrix> makeMatrix() const
    {
        auto matrix = std::make_unique<QNLFramoraLCDButtonMatrix>();
        std::vector<ui::MatrixCell> cells(40);
        // Tags 0 to 39 are positions within a bank, and the same cells serve each bank.
        for (int t = 0; t < 40; ++t)
            cells[std::size_t(t)].tag = t;
        // 44 is the group number that the colour notices in these tests carry for the buttons.
        // Tag, grid and cells are all set before awakeFromLayout, and the 4 by 10 grid matches the
        // 40 cells.
        matrix->setTag(44);
        matrix->setGrid(4, 10, QSize(40, 30));
        matrix->setCells(cells);
        matrix->awakeFromLayout();
        return matrix;
    }
    // The bank reaches the matrix by notification, not by a setter, as a 64-bit integer under
    // kBank and with no sender.
    static void showBank(int bank)
    {
        NotificationCenter::defaultCenter().post(notification::kFramoraBankChange, nullptr,
                                                 UserInfo().set(notification_key::kBank, std::int64_t(bank)));
    }
    // The off picture comes first, the on picture second. A tag without a cell gives two empty
    // names instead of a null access.
    static std::pair<QString, QString> pictures(const QNLFramoraLCDButtonMatrix& matrix, int cell)
    {
        const ui::MatrixCell* c = matrix.cellWithTag(cell);
        return c ? std::make_pair(c->image, c->alternateImage) : std::make_pair(QString(), QString());
    }
};

TEST_F(FramoraLCDButtonsTest, ACellShowsItsBanksButtonAndFollowsItsColoursMarkedOrNot)
{
    auto matrix = makeMatrix();
    QNLFramoraLCDButtonControl* b85 = button(85);
    ASSERT_TRUE(b85);
    // The colours go into the model before the bank is shown, so it is the bank change that makes
    // the matrix read them: off colour 2 gives dk_red, on colour 3 gives brt_red_on.
    b85->setOffColor(2);
    b85->setOnColor(3);
    showBank(2);
    EXPECT_EQ(matrix->bank(), 2);
    EXPECT_EQ(pictures(*matrix, 5), std::make_pair(QString("lcd_button_dk_red"), QString("lcd_button_brt_red_on")));

    // The arguments are colour, on-screen group and button number. Button 85 maps to cell 5
    // because bank 2 is shown, and colour 1 gives brt_grn.
    controller->notifyOfControlOnColorChange(1, 44, 85);
    EXPECT_EQ(pictures(*matrix, 5).second, "lcd_button_brt_grn_on");
    controller->notifyOfControlOnColorChange(1, 45, 85);
    EXPECT_EQ(pictures(*matrix, 5).second, "lcd_button_brt_grn_on") << "another group's colour changes nothing";

    // Marked: the colour changes keep the marked look.
    b85->setIsSelected(true);
    // Marking the button posted nothing here. The cell finds the mark when the next colour notice
    // makes it choose a picture, so both names change to their marked forms.
    controller->notifyOfControlOffColorChange(4, 44, 85);
    controller->notifyOfControlOnColorChange(5, 44, 85);
    EXPECT_EQ(pictures(*matrix, 5),
              std::make_pair(QString("lcd_button_dk_orng_sel_off"), QString("lcd_button_brt_orng_sel_on")));

    // Codes that are no colour draw as none, from a notification or the model.
    controller->notifyOfControlOnColorChange(9, 44, 85);
    // 9 lies above the known colours and -1 below them. The names are compared exactly: the marked
    // off picture has two underscores after "none", the marked on picture has one.
    controller->notifyOfControlOffColorChange(-1, 44, 85);
    EXPECT_EQ(pictures(*matrix, 5),
              std::make_pair(QString("lcd_button_none__sel_off"), QString("lcd_button_none_sel_on")));
    b85->setIsSelected(false);
    b85->setOffColor(9);
    b85->setOnColor(1000);
    // The setters are not followed by a colour notice, so the layer change is what makes the
    // matrix read the button's mark and both colours from the model again.
    controller->notifyWithMessage(notification::kSelectedLayerChange);
    EXPECT_EQ(pictures(*matrix, 5), std::make_pair(QString("lcd_button_none"), QString("lcd_button_none_on")));
}

TEST_F(FramoraLCDButtonsTest, MarksChangeTheirCellOnlyInTheBankShown)
{
    auto matrix = makeMatrix();
    showBank(1);
    // Bank 1 covers buttons 40 to 79. All three indexes stand at position 7, in banks 1, 0 and 2
    // (40 + 7, 0 + 7, 80 + 7), so a matrix that looked at the position alone would fail on the
    // last two.
    struct Case {
        int index;
        bool changesCell;
    } cases[] = { { 47, true }, { 7, false }, { 87, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Redraws cell 7 from the model, which removes the mark drawn in the round before;
        // clearing a button's mark posts no notice of its own.
        controller->notifyWithMessage(notification::kSelectedLayerChange);
        QNLFramoraLCDButtonControl* b = button(c.index);
        ASSERT_TRUE(b);
        b->setIsSelected(true);
        NotificationCenter::defaultCenter().post(
            notification::kFramoraButtonSelectionChange, controller.get(),
            UserInfo().set(notification_key::kControlIndex, std::int64_t(c.index))
                .setObject<QNLControl>(notification_key::kControlObject, b));
        EXPECT_EQ(pictures(*matrix, 7).first.endsWith("_sel_off"), c.changesCell);
        b->setIsSelected(false);
    }
    // Without a button the notice is ignored; a group selection redraws all.
    NotificationCenter::defaultCenter().post(notification::kFramoraButtonSelectionChange, controller.get(),
                                             UserInfo().set(notification_key::kControlIndex, std::int64_t(47)));
    // Button 40 is cell 0 of bank 1. The group notice names no button, so the matrix reads each
    // one's mark: cell 0 gains the marked look, and cell 7 stays plain because button 47 was
    // unmarked in the loop.
    button(40)->setIsSelected(true);
    NotificationCenter::defaultCenter().post(notification::kSelectFramoraGroup, controller.get());
    EXPECT_TRUE(pictures(*matrix, 0).first.endsWith("_sel_off"));
    EXPECT_FALSE(pictures(*matrix, 7).first.endsWith("_sel_off"));
}

TEST_F(FramoraLCDButtonsTest, AViewDrawsTheIconOrTextOfItsButtonInTheBankShown)
{
    QWidget window;
    window.resize(200, 100);
    auto* view = new QNL_Framora_LCD_Button_Display(&window, 5);
    view->setGeometry(10, 10, 60, 32);
    int bank = 2;
    // The view asks this function for the bank, and the lambda holds the variable by reference, so
    // assigning to bank below is enough to switch the view between display 5 and display 85.
    view->setBankSource([&] { return bank; });
    view->awakeFromNib();

    // The view alone, on a clear ground.
    const auto drawnAlone = [&] {
        QImage picture(view->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // Empty render flags leave out the window background and child widgets that Qt draws by
        // default, so the pixels left are the view's own painting on the transparent fill.
        view->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
        return picture;
    };
    const auto opaquePixels = [&] {
        const QImage picture = drawnAlone();
        int count = 0;
        // Only pixels with an alpha above 200 count, so a clear or faint background adds nothing.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += qAlpha(picture.pixel(x, y)) > 200;
        return count;
    };
    EXPECT_EQ(opaquePixels(), 0) << "no function: the clear background only";

    QNLControl* display85 = buttonDisplay(85);
    ASSERT_TRUE(display85);
    // Icon numbers start at 0 and picture names at 01, so icon 8 is found under 09.
    display85->adoptAction(std::make_unique<QNLFramoraLCDButtonDisplayIconAction>(display85, 8));
    const QImage icon = ui::ImageStore::image("rom_icons_09").toImage();
    ASSERT_FALSE(icon.isNull()) << "the build draws the ROM icons";
    const QImage drawn = drawnAlone();
    EXPECT_GT(opaquePixels(), 0);
    // The view is 60 by 32 and the icon gets two rows less, 60 by 30. It starts one row down, so
    // row 16 of the view shows row 15 of the scaled icon.
    const QImage expected = icon.scaled(60, 30);
    EXPECT_EQ(drawn.pixel(30, 16), expected.pixel(30, 15)) << "icon 8 is rom_icons_09, scaled into (0, 1, w, h - 2)";

    bank = 0;
    view->update();
    EXPECT_EQ(opaquePixels(), 0) << "bank 0's button 5 has no function";
    bank = 2;
    // Adopting the text action replaces the icon on display 85, which is in view again now that
    // bank is 2.
    display85->adoptAction(std::make_unique<QNLFramoraLCDButtonDisplayTextAction>(display85, "A\nB\nC"));
    view->setSelected(true);
    EXPECT_GT(opaquePixels(), 0) << "black text on the selected look";
}

TEST_F(FramoraLCDButtonsTest, ATextFillsTheViewUpFromTheBottomCentred)
{
    QWidget window;
    auto* view = new QNL_Framora_LCD_Button_Display(&window, 5);
    view->setGeometry(10, 10, 60, 32);
    // With bank 0, position 5 is display 5, the one given the texts below.
    view->setBankSource([] { return 0; });
    view->awakeFromNib();
    QNLControl* display = buttonDisplay(5);
    ASSERT_TRUE(display);
    const int w = view->width();
    const int h = view->height();
    // For a view of 60 by 32 the top band is rows 0 to 9 and the bottom band rows 22 to 31. The
    // side bands are 15 columns each, 0 to 14 and 45 to 59.
    const QRect top(0, 0, w, h / 3);
    const QRect bottom(0, h - h / 3, w, h / 3);
    const QRect sides[] = { QRect(0, 0, w / 4, h), QRect(w - w / 4, 0, w / 4, h) };
    struct Case {
        const char* text;
        bool reachesTop;
    } cases[] = { { "WWW\nWWW\nWWW", true }, { "WWW", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each round replaces the action on the same display. Three lines must reach the top band,
        // while a single line leaves it empty and still touches the bottom one.
        display->adoptAction(std::make_unique<QNLFramoraLCDButtonDisplayTextAction>(display, c.text));
        EXPECT_EQ(tests::drawnPixels(*view, top) > 0, c.reachesTop);
        EXPECT_GT(tests::drawnPixels(*view, bottom), 0) << "the last line sits on the bottom";
        for (const QRect& side : sides)
            EXPECT_EQ(tests::drawnPixels(*view, side), 0) << "centred";
    }
}

TEST_F(FramoraLCDButtonsTest, ASelectedDisplayKeepsItsPositionsViewSelectedInEveryBank)
{
    QWidget window;
    // The window owns the views as their Qt parent; the vector only points to them.
    std::vector<QNL_Framora_LCD_Button_Display*> views;
    for (int i = 0; i < 40; ++i) {
        views.push_back(new QNL_Framora_LCD_Button_Display(&window, i));
        views.back()->awakeFromNib();
        // Two views start selected, so the notice has to keep one and clear the other.
        views.back()->setSelected(i == 5 || i == 6);
    }
    // Display 85 of group 3 is position 5, as 85 % 40 = 5. The views have no bank source here, so
    // the match cannot depend on the bank shown.
    controller->notifyOfDisplaySelectionForGroup(85, 3);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(views[std::size_t(i)]->isSelected(), i == 5) << "view " << i;

    // Another window's bank changes leave the views alone.
    NotificationCenter::defaultCenter().post("QNLBankChange", nullptr,
                                             UserInfo().set(notification_key::kBank, std::int64_t(3)));
    EXPECT_TRUE(views[5]->isSelected());
}

} // namespace
} // namespace editor::views
