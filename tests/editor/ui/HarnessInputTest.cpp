// The harness's input: keys carry the text, modifiers and X keycode a test
// gives, in the order the xcb platform delivers them; clicks land at the
// point named; an alert is answered by its button's title.
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Writes down every key and mouse event it receives.
class RecordingWidget : public QWidget {
public:
    std::vector<std::string> events;

protected:
    // Records and consumes the three key events and the mouse press. Other events, the mouse
    // release among them, go on to QWidget unrecorded, which showing and painting still depend on.
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(e);
            const char* kind = e->type() == QEvent::ShortcutOverride ? "override"
                : e->type() == QEvent::KeyPress                        ? "press"
                                                                       : "release";
            // The fields are kind, key, quoted text, modifiers and native scan code. Shift+A
            // pressed reads "press 65 'A' 33554432 0", where 33554432 is Qt::ShiftModifier as a
            // number.
            events.push_back(std::string(kind) + " " + std::to_string(key->key()) + " '" + key->text().toStdString()
                             + "' " + std::to_string(int(key->modifiers())) + " " + std::to_string(key->nativeScanCode()));
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(e);
            // Positions are relative to the widget and rounded to whole pixels before they are
            // written down.
            events.push_back("down " + std::to_string(mouse->position().toPoint().x()) + ","
                             + std::to_string(mouse->position().toPoint().y()) + " "
                             + std::to_string(int(mouse->modifiers())));
            return true;
        }
        default:
            return QWidget::event(e);
        }
    }
};

class HarnessInputTest : public tests::EditorTest {};

TEST_F(HarnessInputTest, KeysCarryWhatTheTestGivesInTheOrderXcbDeliversThem)
{
    RecordingWidget widget;
    const std::string shift = std::to_string(int(Qt::ShiftModifier));
    const std::string f5 = std::to_string(int(Qt::Key_F5));
    // Each case holds its sending call as a function, so nothing is sent until the loop runs it.
    // Key 65 is Qt::Key_A in both letter cases; upper and lower case differ only in the text.
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> expected;
    } cases[] = {
        // Qt itself sends the shortcut override of a key that a program sends.
        { "F5 with a text of its own", [&] { tests::typeKey(&widget, Qt::Key_F5, "\x10"); },
          { "override " + f5 + " '\x10' 0 0", "press " + f5 + " '\x10' 0 0", "release " + f5 + " '\x10' 0 0" } },
        { "Shift+A as upper case", [&] { tests::typeKey(&widget, Qt::Key_A, "A", Qt::ShiftModifier); },
          { "override 65 'A' " + shift + " 0", "press 65 'A' " + shift + " 0", "release 65 'A' " + shift + " 0" } },
        { "a key with its X keycode", [&] { tests::sendNativeKey(&widget, Qt::Key_A, "a", Qt::NoModifier, 38); },
          { "override 65 'a' 0 38", "press 65 'a' 0 38", "release 65 'a' 0 38" } },
    };
    for (const Case& c : cases) {
        // Starts each case with an empty record, so comparing whole vectors checks the order and
        // also that no further key event arrived.
        widget.events.clear();
        c.send();
        EXPECT_EQ(widget.events, c.expected) << c.name;
    }
}

TEST_F(HarnessInputTest, AClickLandsAtThePointNamedAndAnAlertIsAnsweredByItsButton)
{
    RecordingWidget widget;
    widget.resize(200, 100);
    widget.show();
    tests::clickAt(&widget, QPoint(30, 40), Qt::ShiftModifier);
    // front() needs at least one event, so a lost click has to stop the test here.
    ASSERT_FALSE(widget.events.empty());
    EXPECT_EQ(widget.events.front(), "down 30,40 " + std::to_string(int(Qt::ShiftModifier)));

    QMessageBox alert(QMessageBox::Warning, "Delete Keyset?", "Do you really want to delete it?");
    // The ampersand marks the shortcut letter; clickButton below is given the title without it.
    QPushButton* keep = alert.addButton("&Don't Delete", QMessageBox::RejectRole);
    alert.addButton("Delete", QMessageBox::AcceptRole);
    bool answered = false;
    // exec() blocks until the alert is answered, so the click is queued beforehand and runs inside
    // the alert's own event loop. Queued after exec(), it would never be reached.
    QTimer::singleShot(0, &alert, [&] { answered = tests::clickButton(&alert, "Don't Delete"); });
    alert.exec();
    EXPECT_TRUE(answered);
    EXPECT_EQ(alert.clickedButton(), keep);
    // A title that matches no button has to be reported as false, so that a mistyped title in a
    // test does not pass for an answer.
    EXPECT_FALSE(tests::clickButton(&alert, "Maybe")) << "no such button";
}

} // namespace
