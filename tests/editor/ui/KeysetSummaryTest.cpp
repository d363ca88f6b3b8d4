// The keyset summary: its columns and widths, the control texts with their
// attribute sets, clicks that select through the controller, and the
// selection followed by rows whatever the names hold.
#include "editor/views/KeysetSummaryController.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/WindowPictures.h"
#include "editor/app/QNLControllerMenus.h"
#include "editor/app/QNLMenu.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/RecordingDialogs.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QTextDocument>

#include <filesystem>
#include <map>

namespace {

using editor::views::VYR7kKeysetSummaryController;

// Shows the summary over a fresh controller in a window 800 wide. The tests change the selection
// either from the model's side with select() or from the user's side with clickRow(), and then
// compare the model's indexes with selectedRows(), which reads the four columns as keyset, layer,
// group and control. The text tests read the rich text of a control row directly, so a control's
// group has to be selected before its row is asked for.
class KeysetSummaryTest : public tests::EditorTest {
protected:
    void SetUp() override
    {
        startController();
        // The summary works on the controller's model, so the controller has to be started first.
        summary = std::make_unique<VYR7kKeysetSummaryController>(controller->modelData(), controller.get());
        summary->window().resize(800, 400);
        summary->makeKeyAndOrderFront();
        ASSERT_TRUE(waitForQt([&] { return summary->window().isVisible(); }));
    }

    editor::QNLModelData& model() const { return *controller->modelData(); }

    void select(int keyset, int layer, int group, int control)
    {
        model().setSelectedKeysetIndex(keyset);
        model().setSelectedLayerIndex(layer);
        model().setSelectedGroupIndex(group);
        model().setSelectedControlIndex(control);
        // Posted once, after the four indexes are set, so observers do not see a half-changed
        // selection.
        platform::app::NotificationCenter::defaultCenter().post(editor::notification::kSelectionChange,
                                                                controller.get());
    }

    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (int column = 0; column < 4; ++column)
            rows.push_back(summary->browser().selectedRowInColumn(column));
        return rows;
    }

    static QString plainText(const QString& rich)
    {
        // Lets Qt strip the markup, so a test can check the wording without depending on fonts and
        // colours.
        QTextDocument document;
        document.setHtml(rich);
        return document.toPlainText();
    }

    void clickRow(int column, int row)
    {
        QListWidget* list = summary->browser().listOfColumn(column);
        ASSERT_TRUE(list && list->item(row));
        // Item rectangles are relative to the viewport, so a row further down would be clicked
        // outside the list. Row 85 at 36 a row starts 3060 below the top, far beyond a window 400
        // high.
        list->scrollToItem(list->item(row));
        tests::clickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
    }

    // Once the window has laid out the columns the controller asked for.
    bool columnsLaidOut()
    {
        return waitForQt([&] {
            for (int column = 0; column < 4; ++column) {
                const QListWidget* list = summary->browser().listOfColumn(column);
                // A missing, hidden or wrongly sized list counts as not ready yet, so the wait
                // goes on instead of failing at once.
                if (!list || !list->isVisible() || list->width() != summary->widthOfColumn(column))
                    return false;
            }
            return true;
        });
    }

    // As a member of the derived class it is destroyed before the base class's members, the
    // controller among them.
    std::unique_ptr<VYR7kKeysetSummaryController> summary;
};

// With `vyr7k-port` as the driver, whose current control is the one
// select(0, 0, 0, 0) makes.
class KeysetSummaryWithDriverTest : public KeysetSummaryTest {
protected:
    void SetUp() override
    {
        startDriverStandIn({ { "RqCC", std::string(32, '0') }, { "Cnct", kConnected } });
        KeysetSummaryTest::SetUp();
    }

    bool standInPrinted(const std::string& line)
    {
        // The line has to match as a whole; one that merely begins the same way does not count.
        return driverStandIn->waitForLine([&](const std::string& l) { return l == line; }, kEditorPatience).has_value();
    }
};

TEST_F(KeysetSummaryTest, ColumnsAndTheirWidths)
{
    select(0, 0, 0, 0);
    std::vector<QString> titles;
    std::vector<int> widths;
    for (int column = 0; column < 4; ++column) {
        titles.push_back(summary->browser().titleOfColumn(column));
        widths.push_back(summary->widthOfColumn(column));
    }
    EXPECT_EQ(titles, (std::vector<QString> { "Keyset", "Layer", "Group", "Control" }));
    // The widths add up to 794, so in a window of 800 the remaining 6 lie outside the lists. The
    // check on the last list's right edge makes sure that they are not left over at the end.
    EXPECT_EQ(widths, (std::vector<int> { 200, 126, 150, 318 }));
    EXPECT_TRUE(columnsLaidOut()) << "each list is as wide as its column";
    const QListWidget* last = summary->browser().listOfColumn(3);
    // Maps the point just past the list's right side into window coordinates, which makes it the
    // right edge of the last column.
    EXPECT_EQ(last->mapTo(&summary->window(), QPoint(last->width(), 0)).x(), 800) << "the columns fill the window";
    EXPECT_EQ(summary->browser().rowsOfColumn(1).size(), 4u);
    EXPECT_EQ(summary->browser().rowsOfColumn(0).at(0).title, "\nDefault");
    for (int column : { 0, 3 }) {
        const QListWidget* list = summary->browser().listOfColumn(column);
        EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 36) << "rows of column " << column << " are 36 high";
    }

    // Eighty wide letters are meant to outgrow the column's normal 318.
    model().keysetAtIndex(0)->controlForLayerGroupAtIndex(0, 0, 0)->setUserName(std::string(80, 'W'));
    controller->notifyOfControlUserNameChange(model().keysetAtIndex(0)->controlForLayerGroupAtIndex(0, 0, 0));
    double width = 0;
    summary->attributedControlDescriptorForRow(0, &width);
    // A precondition: only a text that needs more than 318 with its margin can show that the
    // column grows.
    ASSERT_GT(width + 24, 318);
    // The width is rounded up before the margin is added, so a text is not cut by a fraction:
    // 900.2 would give 901 + 24 = 925.
    EXPECT_EQ(summary->widthOfColumn(3), int(std::ceil(width)) + 24) << "the widest text and 24 points";
}

TEST_F(KeysetSummaryTest, TheShownWindowLeavesItsPicture)
{
    // Without a folder for pictures there is nowhere to look, so the test is skipped rather than
    // failed.
    if (!pictures)
        GTEST_SKIP() << "no picture folder";
    const QString path = pictures->folder() + "/QNLKeySumPos.png";
    // The picture may be written some time after the window appears, so the test waits for the
    // file.
    EXPECT_TRUE(waitForQt([&] { return QFileInfo::exists(path); })) << path.toStdString();

    // The picture of every column, once they are laid out, with a user
    // name and a trackball in colour among the texts.
    model().keysetAtIndex(0)->controlForLayerGroupAtIndex(0, 1, 1)->setUserName("Go");
    // Selects group 1, whose control 1 was just named, so that the name is among the texts in the
    // last column.
    select(0, 0, 1, 2);
    ASSERT_TRUE(columnsLaidOut());
    const QString columns = pictures->folder() + "/QNLKeySumPos-columns.png";
    EXPECT_TRUE(summary->window().grab().save(columns)) << columns.toStdString();
}

TEST_F(KeysetSummaryTest, ControlTextsAndTheirAttributes)
{
    const int trackballs = controller->constantServer().trackballDataGroupID();
    auto* button = model().keysetAtIndex(0)->controlForLayerGroupAtIndex(0, 0, 0);
    button->setUserName("Go");
    // The colour is set on QNL4WayControl, so the control has to be cast, and a null result means
    // the group held another type.
    auto* trackball = dynamic_cast<editor::QNL4WayControl*>(model().keysetAtIndex(0)->controlForLayerGroupAtIndex(0, trackballs, 0));
    ASSERT_TRUE(trackball);
    trackball->setOnColor(2);

    select(0, 0, 0, 0);
    // Row 0 is counted within the selected group, so the same row means the button here and the
    // trackball after the next select().
    const QString goText = summary->attributedControlDescriptorForRow(0);
    EXPECT_TRUE(plainText(goText).startsWith(QString::fromStdString(button->name()) + " (Go): ")) << plainText(goText).toStdString();
    // Compares the markup itself, so the order of the style properties matters as well as their
    // values. The opening bracket after the name shows that the bold part ends there.
    EXPECT_TRUE(goText.contains("font-weight:bold; font-style:normal; color:#000000\">Go<")) << goText.toStdString();
    EXPECT_TRUE(goText.contains("font-style:italic; color:#000000")) << "the description in oblique";

    select(0, 0, trackballs, 0);
    const QString blue = summary->attributedControlDescriptorForRow(0);
    EXPECT_TRUE(blue.contains("color:#0000ff")) << blue.toStdString();
    // No black may remain: the trackball's colour applies to the description too, not to a part of
    // the text.
    EXPECT_FALSE(blue.contains("color:#000000"));
    EXPECT_TRUE(plainText(blue).contains(": ")) << "no user name";
}

TEST_F(KeysetSummaryTest, ClicksSelectThroughTheControllerAndTheSelectionIsFollowedByRows)
{
    select(0, 0, 1, 0);
    clickRow(3, 2);
    EXPECT_EQ(model().selectedGroupIndex(), 1);
    EXPECT_EQ(model().selectedControlIndex(), 2);
    EXPECT_EQ(selectedRows(), (std::vector<int> { 0, 0, 1, 2 }));

    notes.clear();
    // Clicking group 3 only browses: the model stays at group 1 until a control row is chosen.
    clickRow(2, 3);
    EXPECT_EQ(model().selectedGroupIndex(), 1) << "a group row changes nothing in the model";
    EXPECT_EQ(notes.count("QNLSelectionChange"), 0);

    // One name begins with the whole of the other, and they hold a bar and a line break. Rows
    // found by splitting or matching titles could mix them up; rows found by index cannot.
    auto* twin = model().addKeysetWithNameAndSignature("A|B", 0x41424344);
    model().addKeysetWithNameAndSignature("A|B\nC", 0x41424345);
    ASSERT_TRUE(twin);
    // Announces the new keysets, so that the first column has rows 1 and 2 to select.
    controller->notifyWithMessage(editor::notification::kKeysetCountChange);
    select(1, 2, 3, 4);
    EXPECT_EQ(selectedRows(), (std::vector<int> { 1, 2, 3, 4 }));
    select(2, 0, 0, 1);
    EXPECT_EQ(selectedRows(), (std::vector<int> { 2, 0, 0, 1 }));
}

TEST_F(KeysetSummaryWithDriverTest, AControlRowClickReachesTheDriverAndAClipPanelButtonRowAlsoItsBank)
{
    // The first case is a plain control row. The second lies in the group whose row click is also
    // expected to send a bank line.
    struct Case {
        int group, control;
        const char* bank; // the QCBk line that goes out first, if any
    } cases[] = { { 1, 2, nullptr }, { 36, 85, "QCBk 4 02000000" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row (" << c.group << ", " << c.control << ")");
        // Fills the last column with the group's controls, which clickRow needs, and makes control
        // 0 the one to be released.
        select(0, 0, c.group, 0);
        // The control the model held before is released.
        const auto previous = tests::controlState(std::uint32_t(c.group), 0, 0, 0);
        clickRow(3, c.control);
        EXPECT_EQ(model().selectedGroupIndex(), c.group);
        EXPECT_EQ(model().selectedControlIndex(), c.control);
        if (c.bank) {
            EXPECT_TRUE(standInPrinted(c.bank));
        }
        // The two states differ in control and last value: 0 for the control given up, 1 for the
        // one clicked.
        EXPECT_TRUE(standInPrinted("QCtl 16 " + previous));
        EXPECT_TRUE(standInPrinted("QCtl 16 " + tests::controlState(std::uint32_t(c.group), std::uint32_t(c.control), 0, 1)));
    }
}

TEST_F(KeysetSummaryTest, ARenameReloadsEachColumnOnce)
{
    select(0, 0, 1, 2);
    std::map<int, int> loads;
    // Connected after the selection is made, so the loads it caused are not counted.
    QObject::connect(&summary->browser(), &editor::ui::ColumnBrowser::columnLoaded, &summary->browser(),
                     [&](int column) { ++loads[column]; });
    // Nothing calls setUserName here: the name travels in the notification and is expected on the
    // selected control, which is row 2 of group 1.
    controller->userEvent([] {
        platform::app::NotificationCenter::defaultCenter().post(
            editor::notification::kUserNameChange, nullptr,
            platform::app::UserInfo().set(editor::notification_key::kString, std::string("Go")));
    });
    // Comparing the whole map catches a second load of a column as well as one that was left out.
    EXPECT_EQ(loads, (std::map<int, int> { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }));
    EXPECT_EQ(selectedRows(), (std::vector<int> { 0, 0, 1, 2 })) << "the selection is shown again";
    EXPECT_TRUE(plainText(summary->browser().rowsOfColumn(3).at(2).richText).contains("(Go): "));
}

TEST_F(KeysetSummaryTest, KeysetIconsOfImageOriginAreShownArchivedOnesAreNot)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    // Encodes the picture in memory; the buffer writes straight into png, whose bytes become the
    // icon's.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    editor::KeysetIcon image { editor::KeysetIcon::Origin::Image, std::vector<std::uint8_t>(png.begin(), png.end()) };
    // The same bytes under another origin, so only the origin can explain a different icon.
    editor::KeysetIcon archived { editor::KeysetIcon::Origin::Archive, image.bytes };
    model().addKeysetWithNameSignatureAndIcon("Picture", 0x50494354, image);
    model().addKeysetWithNameSignatureAndIcon("Archived", 0x41524348, archived);
    controller->notifyWithMessage(editor::notification::kKeysetCountChange);
    select(0, 0, 0, 0);
    const auto& rows = summary->browser().rowsOfColumn(0);
    ASSERT_EQ(rows.size(), 3u);
    // Reads the middle of a 32 by 32 picture. QIcon does not enlarge a smaller pixmap by itself,
    // so the row's icon has to supply that size.
    const auto pixel = [&](int row) { return rows[std::size_t(row)].icon.pixmap(32, 32).toImage().pixel(16, 16); };
    EXPECT_EQ(pixel(1), QColor(Qt::red).rgb());
    // Row 0 is the default keyset without an icon of its own, which serves as the sample of the
    // generic one.
    EXPECT_EQ(pixel(2), pixel(0)) << "the generic icon";
}

TEST_F(KeysetSummaryTest, AKeysetMadeFromAnApplicationShowsItsIcon)
{
    // An application whose Info.plist names a PNG picture as its icon.
    const std::string app = tests::TestEnvironment::root() + "/Cutter.app";
    std::filesystem::create_directories(app + "/Contents/Resources");
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string("org.example.cutter"));
    info.set("CFBundleSignature", platform::Plist::string("CUTR"));
    info.set("CFBundleExecutable", platform::Plist::string("Cutter"));
    info.set("CFBundleIconFile", platform::Plist::string("cutter.png"));
    // The bundle has to be complete on disk before the menu item runs, since the keyset is made
    // from what it finds there.
    ASSERT_TRUE(platform::plist::writeFileAtomic(app + "/Contents/Info.plist", platform::Plist(info)));
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(QString::fromStdString(app + "/Contents/Resources/cutter.png")));

    auto dialogs = std::make_unique<platform::app::RecordingDialogs>();
    // The answer is prepared before the dialogs are handed over, because the pointer is empty
    // after the move.
    dialogs->answerPanel(app);
    platform::app::Dialogs::setCurrent(std::move(dialogs));
    editor::QNLMenu& menu = controller->menus().keysetMenu();
    // Runs the menu item as a user would; the prepared answer stands in for choosing the
    // application in the panel.
    ASSERT_TRUE(menu.perform(*menu.itemWithAction(editor::QNLMenuAction::HandleNewKeyset)));

    const auto& rows = summary->browser().rowsOfColumn(0);
    // No notification is posted by the test, so the second row shows that the menu action itself
    // brought the summary up to date.
    ASSERT_EQ(rows.size(), 2u) << "the summary lists the new keyset";
    EXPECT_EQ(rows[1].title, "\nCutter");
    EXPECT_EQ(rows[1].icon.pixmap(32, 32).toImage().pixel(16, 16), QColor(Qt::green).rgb());
}

} // namespace
