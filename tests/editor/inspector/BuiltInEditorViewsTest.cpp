// The built-in tabs in the inspector: the browser filled on a keyset
// change, a double click that stores a command and names the control after
// it, stored commands shown again by name (one that is gone logged), the
// jog wheel's own commands, and the browser's picture.

#include "editor/inspector/InspectorController.h"
#include "editor/inspector/InspectorPanel.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/QNLBuiltInActionEditorView.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TargetIDRegistry.h"
#include "editor/ui/ColumnBrowser.h"
#include "editor/ui/TabView.h"
#include "editor/ui/WindowPictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/log/Log.h"
#include "platform/plist/FourCharCode.h"
#include "tests/editor/inspector/BuiltInLibraryFixture.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace editor::inspector {
namespace {

using platform::app::NotificationCenter;
using platform::app::UserInfo;

class BuiltInEditorViewsTest : public tests::EditorTest {
protected:
    static void resetModel()
    {
        QNLModelData::resetDefaultModelData();
        QNL_Constant_Server::resetDefaultConstantServer();
        TargetIDRegistry::shared().reset();
    }
    BuiltInEditorViewsTest()
    {
        resetModel();
        testing::writeLibrary();
        model = VYR7100ModelData::create();
        k2 = model->addKeysetWithNameSignatureAndBundleID("K2", platform::fourCC("ABCD"), "org.example.k1");
        model->setSelectedKeysetIndex(model->numberOfKeysets() - 1);
        inspector = std::make_unique<InspectorController>(nullptr);
        inspector->makeKeyAndOrderFront();
        NotificationCenter::defaultCenter().addObserver(notification::kUserNameChange, platform::app::kAnySender, this,
                                                        [this](const platform::app::Notification& n) {
                                                            names.push_back(*n.userInfo.stringValue(notification_key::kString));
                                                        });
    }
    ~BuiltInEditorViewsTest() override
    {
        NotificationCenter::defaultCenter().removeObserversOf(this);
        inspector.reset();
        model.reset();
        resetModel();
        testing::removeLibrary();
    }

    QNLControl* first(std::int32_t type) const
    {
        for (const auto& group : k2->layerAtIndex(0)->groups())
            for (const auto& control : group)
                if (control->qnlControlType() == type)
                    return control.get();
        ADD_FAILURE() << "no control of type " << type;
        return nullptr;
    }
    // Selects the control (the library read as the controller's showing
    // of the inspector has it read) and shows its "BILT" tab.
    QNLBuiltInActionEditorView* builtInTabOf(QNLControl* control)
    {
        NotificationCenter::defaultCenter().post(notification::kSelectedKeysetChange);
        NotificationCenter::defaultCenter().post(notification::kSelectionChange, nullptr,
                                                 UserInfo().setObject(notification_key::kControlObject, control));
        const InspectorPageView& page = inspector->page(control->qnlControlType());
        EXPECT_TRUE(page.editorTabs->selectTabWithIdentifier("BILT"));
        return dynamic_cast<QNLBuiltInActionEditorView*>(page.editorTabs->selectedPage());
    }
    static QStringList titles(const ui::ColumnBrowser& browser, int column)
    {
        QStringList out;
        for (const auto& row : browser.rowsOfColumn(column))
            out << row.title;
        return out;
    }
    // The row's place once its column is laid out.
    static QRect rowRect(ui::ColumnBrowser& browser, int column, int row)
    {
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
        tests::clickAt(browser.listOfColumn(column)->viewport(), rowRect(browser, column, row).center());
    }
    // A double click as the window system gives it: a click, then the
    // second press as a double click.
    static void doubleClickRow(ui::ColumnBrowser& browser, int column, int row)
    {
        const QPoint at = rowRect(browser, column, row).center();
        QTest::mouseClick(browser.listOfColumn(column)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(browser.listOfColumn(column)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    const QNLBuiltInAction* edited() const { return inspector->model().editedAction().actionAs<QNLBuiltInAction>(); }

    std::unique_ptr<VYR7100ModelData> model;
    QNLKeyset* k2 = nullptr;
    std::unique_ptr<InspectorController> inspector;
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
    EXPECT_EQ(titles(browser, 0), (QStringList {"Edit", "_______", "Colour"}));
    const ui::BrowserRow& separator = browser.rowsOfColumn(0)[1];
    EXPECT_TRUE(separator.leaf && !separator.enabled);

    notes.clear();
    doubleClickRow(browser, 0, 0);
    EXPECT_EQ(titles(browser, 1), (QStringList {"Undo All", "Redo Spaced"}));
    EXPECT_EQ(inspector->model().editedAction().action(), nullptr) << "a group stores nothing";
    doubleClickRow(browser, 1, 0);
    ASSERT_NE(edited(), nullptr);
    EXPECT_EQ(edited()->actionType(), 0x101);
    EXPECT_EQ(edited()->sequence()[0].modifierFlags(), 0x120000u);
    EXPECT_EQ(notes.names(), (std::vector<std::string> {notification::kInsertEditedAction, notification::kUserNameChange}))
        << "the action first, then the name";
    EXPECT_EQ(names, (std::vector<std::string> {"Undo All"}));
    EXPECT_EQ(inspector->page(0).actionDescriptorField->text(), "Built In- Edit: Undo All");

    clickRow(browser, 0, 2);
    doubleClickRow(browser, 1, 0);
    EXPECT_EQ(edited()->commandName(), "Reset Lift");
    EXPECT_EQ(edited()->commandGroupIndex(), 2);
    EXPECT_EQ(names.back(), "Reset Lift");
    const QString picture = pictures->folder() + "/QNLInsPos-button-built-in.png";
    EXPECT_TRUE(inspector->panel().grab().save(picture));
}

TEST_F(BuiltInEditorViewsTest, StoredCommandsShowByNameAndAMissingOneIsLogged)
{
    QNLControl* button = first(control_type::kButton);
    BuiltInCommand command;
    command.commandGroupName = "Colour";
    command.commandName = "Reset Lift";
    const QNLButtonBuiltInAction resetLift(nullptr, command);
    button->setAction(&resetLift);
    QNLBuiltInActionEditorView* editor = builtInTabOf(button);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->browser()->selectedPath(), (QStringList {"Colour", "Reset Lift"}));

    std::vector<std::string> lines;
    platform::log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    command.commandName = "Gone";
    const QNLButtonBuiltInAction gone(nullptr, command);
    button->setAction(&gone);
    (void)builtInTabOf(button);
    platform::log::setSink({});
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line, "browser setPath:|Colour|Gone failed") << "each button editor says so";
    EXPECT_EQ(edited()->commandName(), "Gone") << "the action stays as it is";

    command.commandGroupName = "Colour";
    command.commandName = "Wheel Grade";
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
    testing::removeLibrary();
    QNLBuiltInActionEditorView* editor = builtInTabOf(first(control_type::kButton));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->browserTitle()->text(), "No Built In Commands available for K2");
    EXPECT_TRUE(editor->browser()->rowsOfColumn(0).empty());
}

} // namespace
} // namespace editor::inspector
