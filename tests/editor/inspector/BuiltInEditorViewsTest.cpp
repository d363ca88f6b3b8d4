// The built-in tabs in the inspector: the browser filled on a keyset
// change, a double click that stores a command and names the control after
// it, stored commands shown again by name (one that is gone logged), the
// jog wheel's own commands, and the browser's picture.

#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/QNLBuiltInActionEditorView.h"

#include "editor/model/QNLBuiltInAction.h"
#include "editor/ui/ColumnBrowser.h"
#include "platform/app/NotificationCenter.h"
#include "platform/log/Log.h"
#include "tests/editor/inspector/BuiltInLibraryFixture.h"
#include "tests/editor/inspector/InspectorFixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace editor::inspector {
namespace {

using platform::app::NotificationCenter;

// Every test starts with the sample library on disk and ends with it removed. The usual path is
// builtInTabOf to open the editor, clickRow or doubleClickRow to drive its browser, then edited(),
// names and the recorded notes to see what came of it.
class BuiltInEditorViewsTest : public testing::InspectorFixture {
protected:
    BuiltInEditorViewsTest()
    {
        testing::writeLibrary();
        // The lambda keeps this fixture's address in the shared default center, so the destructor
        // has to remove the observer. A name change posted by a later test would otherwise reach a
        // destroyed object.
        NotificationCenter::defaultCenter().addObserver(notification::kUserNameChange, platform::app::kAnySender, this,
                                                        [this](const platform::app::Notification& n) {
                                                            names.push_back(*n.userInfo.stringValue(notification_key::kString));
                                                        });
    }
    ~BuiltInEditorViewsTest() override
    {
        NotificationCenter::defaultCenter().removeObserversOf(this);
        testing::removeLibrary();
    }

    // Reads the library as the controller's showing of the inspector has
    // it read, then shows the control's "BILT" tab.
    QNLBuiltInActionEditorView* builtInTabOf(QNLControl* control)
    {
        NotificationCenter::defaultCenter().post(notification::kSelectedKeysetChange);
        return tabOf<QNLBuiltInActionEditorView>(control, "BILT");
    }
    static QStringList titles(const ui::ColumnBrowser& browser, int column)
    {
        // Titles come in row order and include disabled rows, which is why the separator shows up
        // in the expected lists.
        QStringList out;
        for (const auto& row : browser.rowsOfColumn(column))
            out << row.title;
        return out;
    }
    // The row's place once its column is laid out.
    static QRect rowRect(ui::ColumnBrowser& browser, int column, int row)
    {
        // A column may exist before its list has been laid out, so the rectangle is asked for
        // again until it is valid and the list is visible. If the column has no list or the wait
        // runs out, the expectation fails and the caller gets whatever rectangle was read last, an
        // empty one for a missing list.
        QListWidget* list = browser.listOfColumn(column);
        QRect rect;
        EXPECT_TRUE(list && waitForQt([&] {
            rect = list->visualItemRect(list->item(row));
            return list->isVisible() && rect.isValid();
        })) << "row " << row << " of column " << column;
        return rect;
    }
    static void clickRow(ui::ColumnBrowser& browser, int column, int row)
    {
        // visualItemRect gives viewport coordinates, so the click goes to the viewport; sent to
        // the list itself it would be off by the frame.
        tests::clickAt(browser.listOfColumn(column)->viewport(), rowRect(browser, column, row).center());
    }
    // A double click as the window system gives it: a click, then the
    // second press as a double click.
    static void doubleClickRow(ui::ColumnBrowser& browser, int column, int row)
    {
        // The point is worked out once, before the first press, so that both presses land on the
        // same spot even if the first one changes the columns.
        const QPoint at = rowRect(browser, column, row).center();
        QTest::mouseClick(browser.listOfColumn(column)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(browser.listOfColumn(column)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Looks the action up at each call, so a test sees the one stored last and not a pointer kept
    // from before an edit.
    const QNLBuiltInAction* edited() const { return inspector->model().editedAction().actionAs<QNLBuiltInAction>(); }

    std::vector<std::string> names;
};

TEST_F(BuiltInEditorViewsTest, ADoubleClickedCommandIsStoredAndNamesTheControl)
{
    QNLBuiltInActionEditorView* editor = builtInTabOf(first(control_type::kButton));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->browserTitle()->text(), "Built In Commands for K2:");
    EXPECT_EQ(editor->browserTitle()->font().pixelSize(), 12) << "builtInCommandsFontSize";
    ui::ColumnBrowser& browser = *editor->browser();
    EXPECT_EQ(browser.font().family(), "DejaVu Sans");
    EXPECT_EQ(browser.font().pixelSize(), 10);
    // The file holds five groups for K2. Dials has only an encoder command and Broken has a string
    // for its commands, so a button's browser shows neither, while the empty separator group
    // stays.
    EXPECT_EQ(titles(browser, 0), (QStringList {"Edit", "_______", "Colour"}));
    const ui::BrowserRow& separator = browser.rowsOfColumn(0)[1];
    EXPECT_TRUE(separator.leaf && !separator.enabled);

    // Cleared after the tab is open, so that the list checked below holds only what the double
    // clicks post.
    notes.clear();
    doubleClickRow(browser, 0, 0);
    // Jog Speed stands between these two in the file but is meant for encoders, so a button's
    // column closes the gap.
    EXPECT_EQ(titles(browser, 1), (QStringList {"Undo All", "Redo Spaced"}));
    EXPECT_EQ(inspector->model().editedAction().action(), nullptr) << "a group stores nothing";
    doubleClickRow(browser, 1, 0);
    ASSERT_NE(edited(), nullptr);
    EXPECT_EQ(edited()->actionType(), 0x101);
    // The library's "cmd-shift" sets two bits: 0x100000 + 0x20000 = 0x120000.
    EXPECT_EQ(edited()->sequence()[0].modifierFlags(), 0x120000u);
    // One pair of notes for two double clicks also shows that the one on the group posted neither.
    EXPECT_EQ(notes.names(), (std::vector<std::string> {notification::kInsertEditedAction, notification::kUserNameChange}))
        << "the action first, then the name";
    EXPECT_EQ(names, (std::vector<std::string> {"Undo All"}));
    EXPECT_EQ(inspector->page(0).actionDescriptorField->text(), "Built In- Edit: Undo All");

    // Row 2 is Colour because the separator takes row 1. A single click is enough to fill column 1
    // with its commands.
    clickRow(browser, 0, 2);
    doubleClickRow(browser, 1, 0);
    EXPECT_EQ(edited()->commandName(), "Reset Lift");
    // The index counts the groups as the browser shows them: Colour is 2 here, though it is at
    // place 4 in the file's array.
    EXPECT_EQ(edited()->commandGroupIndex(), 2);
    EXPECT_EQ(names.back(), "Reset Lift");
    leavePicture("button-built-in");
}

TEST_F(BuiltInEditorViewsTest, StoredCommandsShowByNameAndAMissingOneIsLogged)
{
    QNLControl* button = first(control_type::kButton);
    BuiltInCommand command;
    // Only the two names are filled in, so the browser has nothing else to find the row by.
    command.commandGroupName = "Colour";
    command.commandName = "Reset Lift";
    const QNLButtonBuiltInAction resetLift(nullptr, command);
    button->setAction(&resetLift);
    QNLBuiltInActionEditorView* editor = builtInTabOf(button);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->browser()->selectedPath(), (QStringList {"Colour", "Reset Lift"}));

    std::vector<std::string> lines;
    // The sink writes into a local vector. It is taken out again before the first assertion that
    // can leave the test, or a later log line would write into a vector that is gone.
    platform::log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    command.commandName = "Gone";
    const QNLButtonBuiltInAction gone(nullptr, command);
    button->setAction(&gone);
    (void)builtInTabOf(button);
    platform::log::setSink({});
    // Without this check the loop below would pass on an empty log.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line, "browser setPath:|Colour|Gone failed") << "each button editor says so";
    EXPECT_EQ(edited()->commandName(), "Gone") << "the action stays as it is";

    command.commandGroupName = "Colour";
    command.commandName = "Wheel Grade";
    // Colour also has Shuttle Grade, whose usage is "ring". The path found here is that of the
    // "wheel" command, for which a shuttle action is stored on the jog control.
    const QNLShuttleBuiltInAction wheel(nullptr, command);
    QNLControl* jog = first(control_type::kJog);
    jog->setAction(&wheel);
    QNLBuiltInActionEditorView* jogEditor = builtInTabOf(jog);
    ASSERT_NE(jogEditor, nullptr);
    EXPECT_EQ(jogEditor->browser()->selectedPath(), (QStringList {"Colour", "Wheel Grade"}))
        << "the jog wheel's shuttle action is its own";
}

TEST_F(BuiltInEditorViewsTest, WithoutALibraryTheBrowserIsEmpty)
{
    // The constructor has already written the library, so it has to go before builtInTabOf posts
    // the keyset change that has it read.
    testing::removeLibrary();
    QNLBuiltInActionEditorView* editor = builtInTabOf(first(control_type::kButton));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->browserTitle()->text(), "No Built In Commands available for K2");
    EXPECT_TRUE(editor->browser()->rowsOfColumn(0).empty());
}

} // namespace
} // namespace editor::inspector
