// The keystroke entry field: keys typed into it become keystrokes, no
// shortcut or focus move takes one, and the keyset lock keeps it out of
// the way.

#include "editor/inspector/QNLKeystrokeEntryView.h"

#include "editor/app/QNLNotificationNames.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/RecordingDialogs.h"
#include "platform/events/VirtualKeyTable.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace editor::inspector {
namespace {

// Sends key presses to an entry field in a shown window and checks what it emits, displays and
// refuses. The fixture collects each emitted keystroke in a vector, which a test clears before a
// key whose effect it wants to see alone. Keys are sent once the field has focus, and the tests
// wait for that because window activation can arrive late. The lock is driven through the
// notification center, not by a call on the field. The helper dereferences its table lookup, so
// its argument must be a key code that the table holds.
quint32 xKeycode(std::uint16_t macKeyCode) { return *platform::events::xKeycodeForMacKeyCode(macKeyCode); }

class KeystrokeEntryViewTest : public tests::EditorTest {
protected:
    KeystrokeEntryViewTest()
    {
        // The layout gives both widgets to the window, which deletes them; the raw pointers in the
        // fixture own nothing.
        auto* layout = new QVBoxLayout(&window);
        entry = new QNLKeystrokeEntryView;
        other = new QLineEdit;
        layout->addWidget(entry);
        layout->addWidget(other);
        QObject::connect(entry, &QNLKeystrokeEntryView::keystrokeEntered,
                         [this](const CapturedKeystroke& keystroke) { entered.push_back(keystroke); });
        window.show();
        window.activateWindow();
        entry->setFocus();
    }

    void lock(bool locked)
    {
        platform::app::NotificationCenter::defaultCenter().post(
            notification::kLockStateChange, nullptr,
            platform::app::UserInfo().set(notification_key::kLock, locked));
    }

    QWidget window;
    QNLKeystrokeEntryView* entry = nullptr;
    QLineEdit* other = nullptr;
    std::vector<CapturedKeystroke> entered;
};

// The flags expected here hold with Super as the command key: Qt's Meta gives 0x100000 and Qt's
// Control gives 0x40000. Tab must stay the last row, because the checks after the loop rely on it
// as the latest key captured.
TEST_F(KeystrokeEntryViewTest, TypedKeysBecomeKeystrokesWithTheirVirtualKeyCode)
{
    ASSERT_TRUE(waitForQt([&] { return entry->hasFocus(); }));
    struct Row {
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t macKeyCode;
        const char* name;
        std::uint32_t flags;
    } const rows[] = {
        {Qt::Key_F5, "", Qt::NoModifier, 0x60, "F5", 0},
        {Qt::Key_X, "x", Qt::NoModifier, 0x07, "x", 0},
        {Qt::Key_Up, "", Qt::NoModifier, 0x7E, "Up Arrow", 0},
        {Qt::Key_A, "A", Qt::MetaModifier | Qt::ShiftModifier, 0x00, "A", 0x120000},
        {Qt::Key_K, "\x0b", Qt::ControlModifier, 0x28, "k", 0x40000},
        {Qt::Key_Tab, "\t", Qt::NoModifier, 0x30, "Tab", 0},
    };
    for (const Row& row : rows) {
        // Without this the size check below would count the keystrokes of earlier rows too.
        entered.clear();
        tests::sendNativeKey(entry, row.key, row.text, row.modifiers, xKeycode(row.macKeyCode));
        // The assertion also protects the entered[0] reads that follow, which would be out of
        // range if nothing had been emitted.
        ASSERT_EQ(entered.size(), 1u) << row.name;
        EXPECT_EQ(entered[0].name, row.name);
        EXPECT_EQ(entered[0].keyCode, row.macKeyCode) << row.name;
        EXPECT_EQ(entered[0].modifierFlags, row.flags) << row.name;
        EXPECT_EQ(entry->string(), row.name) << "the field shows the keystroke";
    }
    EXPECT_TRUE(entry->hasFocus()) << "Tab was captured, not a focus move";

    entered.clear();
    auto recording = std::make_unique<platform::app::RecordingDialogs>();
    // The reference is taken before the move, since setCurrent receives the ownership and leaves
    // the local pointer null.
    const platform::app::RecordingDialogs& dialogs = *recording;
    platform::app::Dialogs::setCurrent(std::move(recording));
    // The X keycode 0 makes this press unusable although its key and text are valid, so the field
    // must keep showing "Tab".
    tests::sendNativeKey(entry, Qt::Key_Y, "y", Qt::NoModifier, 0);
    EXPECT_TRUE(entered.empty()) << "a key without X keycode is not recorded";
    EXPECT_EQ(dialogs.beeps(), 1) << "it beeps instead";
    EXPECT_EQ(entry->string(), "Tab");
}

TEST_F(KeystrokeEntryViewTest, NoShortcutTakesAKeyFromTheField)
{
    int fired = 0;
    // A QShortcut acts on its whole window by default, so it would fire while the field has focus
    // unless the field claims the key first.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    ASSERT_TRUE(waitForQt([&] { return entry->hasFocus(); }));

    QTest::keyClick(entry, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    // The same key in the plain line edit is the counter-check: a shortcut that never worked would
    // also have left the count at 0.
    other->setFocus();
    ASSERT_TRUE(waitForQt([&] { return other->hasFocus(); }));
    QTest::keyClick(other, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 1) << "the shortcut works elsewhere";
}

TEST_F(KeystrokeEntryViewTest, LockedItTakesNoFocusAndIgnoresKeys)
{
    ASSERT_TRUE(waitForQt([&] { return entry->hasFocus(); }));
    lock(true);
    EXPECT_TRUE(entry->isLocked());
    EXPECT_FALSE(entry->hasFocus());
    // Losing focus once is not enough; a locked field must also refuse a later request for it.
    entry->setFocus();
    EXPECT_FALSE(entry->hasFocus());
    // The key is sent straight to the field, so it is the lock that must drop it and not the
    // missing focus. The locked field shows a single space, not an empty string.
    tests::sendNativeKey(entry, Qt::Key_X, "x", Qt::NoModifier, xKeycode(0x07));
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(entry->string(), " ");

    lock(false);
    entry->setFocus();
    ASSERT_TRUE(waitForQt([&] { return entry->hasFocus(); }));
    tests::sendNativeKey(entry, Qt::Key_X, "x", Qt::NoModifier, xKeycode(0x07));
    // Exactly one keystroke shows that the key sent during the lock was dropped and not kept for
    // later.
    EXPECT_EQ(entered.size(), 1u);
}

} // namespace
} // namespace editor::inspector
