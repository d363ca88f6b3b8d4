// The menus as the right click shows them: one QMenu tree of the
// controller's menus, validated as each menu opens, and the command
// equivalents as Ctrl shortcuts that run only what validation enables.
#include "editor/app/VYR7100Controller.h"
#include "editor/views/MainWindow.h"
#include "editor/views/MenuView.h"
#include "editor/views/QNLWindow.h"
#include "editor/app/QNLKeysetCommands.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/ClipboardPasteboard.h"
#include "editor/ui/QtDialogs.h"
#include "platform/app/InProcessPasteboard.h"
#include "platform/plist/PlistIO.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

using editor::views::MainWindow;

// Drives the editor's context menu and command keys through a running controller and main window.
// The tests on menu items open the menu with a right click on the window's background, look items
// up by the start of their title, trigger them and read the effect from the window or the
// inspector. The others type Ctrl+K into the active window or run the copy and paste commands
// inside the controller's userEvent. Menu contents belong to the moment of opening, so a test
// looks an item up again after a command has changed the state behind it.
class MenuViewTest : public tests::MainWindowFixture {
protected:
    // The action titled with `prefix` in `menu` or its submenus, each
    // opened (filled) on the way.
    static QAction* findAction(QMenu* menu, const QString& prefix)
    {
        // Submenus are never popped up here, so the signal is sent by hand to have them filled.
        // Sent again to a menu already on screen, it also brings its items up to date, which the
        // search for Unlock below relies on.
        Q_EMIT menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu()) {
                // An item that has a submenu is not matched by its own title; only what lies
                // inside it counts.
                if (QAction* found = findAction(sub, prefix))
                    return found;
            } else if (action->text().startsWith(prefix)) {
                // The match is case sensitive and the first hit in menu order wins, so "Lock" does
                // not find an item that reads "Unlock".
                return action;
            }
        }
        return nullptr;
    }
};

TEST_F(MenuViewTest, ARightClickOpensTheMenuTreeValidatedAtThatMoment)
{
    MainWindow& window = startMainWindow();
    QMenu* menu = tests::rightClickMenu(&window.background(), QPoint(20, 200), kEditorPatience);
    ASSERT_EQ(menu, window.menu()->menu());
    EXPECT_FALSE(menu->actions().isEmpty());
    EXPECT_TRUE(saveMainWindowPicture("menu", {menu}));

    QAction* connection = findAction(menu, "Connection");
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->icon().isNull()) << "the item shows the bundle's picture of the link's state";

    QAction* undo = findAction(menu, "Undo");
    ASSERT_TRUE(undo);
    EXPECT_FALSE(undo->isEnabled()) << "nothing to undo";
    EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));

    QAction* lock = findAction(menu, "Lock");
    ASSERT_TRUE(lock);
    // Copied now, because triggering the item changes what the menu reads.
    const QString lockTitle = lock->text();
    ASSERT_TRUE(lock->isEnabled()) << lockTitle.toStdString();
    lock->trigger();
    EXPECT_TRUE(window.lockButton()->isChecked());
    QAction* unlock = findAction(menu, "Unlock");
    ASSERT_TRUE(unlock) << "the item reads Unlock once the keyset is locked";
    // Both sides drop their verb and compare the rest: "Lock" takes 4 characters off the old
    // title, "Unlock" 6 off the new one.
    EXPECT_EQ(unlock->text().mid(QString("Unlock").size()), lockTitle.mid(QString("Lock").size()))
        << "the same keyset named";
    menu->hide();
}

TEST_F(MenuViewTest, AfterTheInspectorsCloseBoxTheWindowMenuShowsItAgain)
{
    MainWindow& window = startMainWindow();
    controller->showInspector();
    editor::QNLWindow* inspector = controller->inspectorWindow();
    ASSERT_TRUE(inspector);
    QWidget* shown = editor::ui::QtDialogs::widgetForIdentity(inspector);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QMenu* menu = tests::rightClickMenu(&window.background(), QPoint(20, 200), kEditorPatience);
    ASSERT_TRUE(menu);
    QAction* item = findAction(menu, "Inspector");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled()) << "the inspector is shown";
    // Closed before the inspector is, so that the next right click opens the menu anew and
    // validates it against the new state.
    menu->hide();

    shown->close(); // as its close box does
    EXPECT_FALSE(inspector->isVisible());
    menu = tests::rightClickMenu(&window.background(), QPoint(20, 200), kEditorPatience);
    ASSERT_TRUE(menu);
    item = findAction(menu, "Inspector");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_TRUE(waitForQt([&] { return shown->isVisible(); }));
    menu->hide();
}

TEST_F(MenuViewTest, ACtrlShortcutRunsItsCommandOnlyWhenValidationEnablesIt)
{
    MainWindow& window = startMainWindow();
    // Qt matches a window's shortcuts only while that window is active, so without the wait the
    // missing note below would prove nothing.
    window.widget().activateWindow();
    ASSERT_TRUE(waitForQt([&] { return window.widget().isActiveWindow(); }));
    notes.clear();
    tests::typeKey(&window.widget(), Qt::Key_K, "k", Qt::ControlModifier);
    EXPECT_EQ(notes.count("QNLEndCapture"), 0) << "no capture runs";

    controller->setCapturing(true);
    tests::typeKey(&window.widget(), Qt::Key_K, "k", Qt::ControlModifier);
    // Either sign will do: the capturing flag has dropped, or the note of the capture's end has
    // arrived.
    EXPECT_TRUE(waitForQt([&] { return !controller->capturing() || notes.count("QNLEndCapture") > 0; }))
        << "with a capture running Ctrl+K ends it";
}

TEST_F(MenuViewTest, CopyKeysetPutsItsXmlOnTheClipboardAndPlainTextThereIsNoKeysetToPaste)
{
    startMainWindow();
    // The general pasteboard is shared by the whole process. It is switched to the clipboard for
    // this test and put back to the in-process one at the end.
    platform::app::Pasteboard::setGeneral(std::make_unique<editor::ui::ClipboardPasteboard>());
    const std::string name = controller->modelData()->selectedKeyset()->name();
    controller->userEvent([&] { controller->keysetCommands().handleCopyKeyset(); });
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("application/x-vyr7k-keyset+plist"));
    const QByteArray xml = data->data("application/x-vyr7k-keyset+plist");
    auto archive = platform::plist::parse(std::string_view(xml.constData(), std::size_t(xml.size())));
    ASSERT_TRUE(archive) << archive.error();
    ASSERT_TRUE(archive->asDictionary());

    QGuiApplication::clipboard()->setText("not a keyset");
    // Compared with its earlier value instead of with false, so the check holds whatever the undo
    // stack already contains.
    const bool couldUndo = controller->undoManager().canUndo();
    controller->userEvent([&] { controller->keysetCommands().handlePasteKeyset(); });
    EXPECT_EQ(controller->modelData()->selectedKeyset()->name(), name);
    EXPECT_EQ(controller->undoManager().canUndo(), couldUndo) << "nothing was pasted";
    platform::app::Pasteboard::setGeneral(std::make_unique<platform::app::InProcessPasteboard>());
}

} // namespace
