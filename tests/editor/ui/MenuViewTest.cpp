// The menus as the right click shows them: one QMenu tree of the
// controller's menus, validated as each menu opens, and the command
// equivalents as Ctrl shortcuts that run only what validation enables.
#include "editor/app/VYR7100Controller.h"
#include "editor/views/MainWindow.h"
#include "editor/views/MenuView.h"
#include "editor/views/QNLWindow.h"
#include "tests/editor/ui/MainWindowFixture.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using editor::views::MainWindow;

class MenuViewTest : public tests::MainWindowFixture {
protected:
    // The action titled with `prefix` in `menu` or its submenus, each
    // opened (filled) on the way.
    static QAction* findAction(QMenu* menu, const QString& prefix)
    {
        Q_EMIT menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu()) {
                if (QAction* found = findAction(sub, prefix))
                    return found;
            } else if (action->text().startsWith(prefix)) {
                return action;
            }
        }
        return nullptr;
    }
};

TEST_F(MenuViewTest, ARightClickOpensTheMenuTreeValidatedAtThatMoment)
{
    MainWindow& window = startMainWindow();
    // As the window system reports a right click.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 200), window.background().mapToGlobal(QPoint(20, 200)));
    QCoreApplication::sendEvent(&window.background(), &rightClick);
    QMenu* menu = window.menu()->menu();
    EXPECT_TRUE(waitForQt([&] { return menu->isVisible(); }));
    EXPECT_FALSE(menu->actions().isEmpty());

    QAction* undo = findAction(menu, "Undo");
    ASSERT_TRUE(undo);
    EXPECT_FALSE(undo->isEnabled()) << "nothing to undo";
    EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));

    QAction* lock = findAction(menu, "Lock");
    ASSERT_TRUE(lock);
    const QString lockTitle = lock->text();
    ASSERT_TRUE(lock->isEnabled()) << lockTitle.toStdString();
    lock->trigger();
    EXPECT_TRUE(window.lockButton()->isChecked());
    QAction* unlock = findAction(menu, "Unlock");
    ASSERT_TRUE(unlock) << "the item reads Unlock once the keyset is locked";
    EXPECT_EQ(unlock->text().mid(QString("Unlock").size()), lockTitle.mid(QString("Lock").size()))
        << "the same keyset named";
    menu->hide();
}

TEST_F(MenuViewTest, ACtrlShortcutRunsItsCommandOnlyWhenValidationEnablesIt)
{
    MainWindow& window = startMainWindow();
    window.widget().activateWindow();
    ASSERT_TRUE(waitForQt([&] { return window.widget().isActiveWindow(); }));
    notes.clear();
    tests::typeKey(&window.widget(), Qt::Key_K, "k", Qt::ControlModifier);
    EXPECT_EQ(notes.count("QNLEndCapture"), 0) << "no capture runs";

    controller->setCapturing(true);
    tests::typeKey(&window.widget(), Qt::Key_K, "k", Qt::ControlModifier);
    EXPECT_TRUE(waitForQt([&] { return !controller->capturing() || notes.count("QNLEndCapture") > 0; }))
        << "with a capture running Ctrl+K ends it";
}

} // namespace
