// The harness of every editor test that runs Qt: the editor's controller
// and views hosted in the test process, on the build tree's editor bundle,
// with Qt's event loop serving the platform run loop through the run-loop
// bridge.
//
//   class MainWindowTest : public tests::EditorTest {};
//   TEST_F(MainWindowTest, ...)
//   {
//       startDriverStandIn();                 // vyr7k-port listen QNL_VYR7k
//       auto& controller = startController(); // awake, window set up
//       ASSERT_TRUE(sendToEditor("QCtl", tests::controlState(16, 11, 0, 1)));
//       EXPECT_TRUE(waitForQt([&] { return notes.count("QNLRemoteSelectionChange") > 0; }));
//   }
//
// What every test gets:
// - one QApplication per test process, on the offscreen platform with one
//   1920x1080 screen at 96 dpi and no window frames (a configuration file
//   of the plugin), with the editor's fonts; the process's own HOME and XDG
//   folders come from the test main;
// - before anything starts, a loopback surface address and a port that no
//   one listens on, at the top level of the editor's domain (the console's
//   controller sends the model's address to the driver at first
//   activation);
// - the run-loop bridge on the thread's loop, and a recorder of every
//   notification posted on the default centre (`notes`);
// - the window pictures (editor/ui/WindowPictures.h) in
//   VYR7K_SCREENSHOT_DIR, else in screenshots/ of the build tree that
//   CTest names (VYR7K_BUILD_DIR).
//
// Waits run Qt's loop until their condition holds, to a generous deadline
// (kEditorPatience); no test sleeps. Input goes through widgets only (the
// free functions below).
//
// XvfbEditorTest is the same on a real X server, for the few tests that
// must see a real window (a mask, a drag on a real screen): a private Xvfb
// per test process, no window manager, and rootWindowPicture() to look at
// the screen. Tests compare only the pixels that matter, never whole
// pictures.
#pragma once

#include "editor/app/QNLController.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QApplication;
class QLineEdit;
class QMenu;
class QDialog;
class QImage;
class QWidget;

namespace platform {
class Bundle;
class RunLoop;
} // namespace platform

namespace editor {
class VYR7100Controller;
namespace ui {
class Matrix;
class RunLoopBridge;
class WindowPictures;
} // namespace ui
} // namespace editor

namespace tests {

// The test process's QApplication, made on first use (offscreen, fixed
// screen, the editor's fonts) and kept until the process ends. With
// `xDisplay` (":N") it runs on that X server instead; the first call
// decides.
QApplication& qtApplication(const std::string& xDisplay = {});

// The root window of the X server `xDisplay` as it is now; a null image
// when it cannot be read.
QImage rootWindowPicture(const std::string& xDisplay);

// Runs Qt's event loop until `done` holds or `seconds` of real time pass.
bool waitForQt(const std::function<bool()>& done, double seconds);

// Runs `dialog` application-modally (QDialog::exec). True when the test's
// own doing ended the run; false when it still ran after `seconds` and was
// rejected then, so that a broken build fails instead of hanging.
bool execEndsWithin(QDialog& dialog, double seconds);

// Every notification posted on the default centre, in order.
class NotificationRecorder {
public:
    NotificationRecorder();
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    const std::vector<std::string>& names() const { return names_; }
    int count(const std::string& name) const;
    void clear() { names_.clear(); }

private:
    std::vector<std::string> names_;
};

// Counts the paint events of the widgets it watches (install it as their
// event filter).
class PaintCounter : public QObject {
public:
    std::map<const QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The 16-byte control-state record (group, control, axis, value) in hex, as
// the driver sends it with QCtl.
std::string controlState(std::uint32_t group, std::uint32_t control, std::uint32_t axis, std::uint32_t value);

class EditorTest : public ::testing::Test {
protected:
    EditorTest() : EditorTest(std::string()) {}
    // On the X server `xDisplay`; offscreen when it is empty.
    explicit EditorTest(const std::string& xDisplay);
    ~EditorTest() override;

    // RqCC's answer of the stand-in: keyset 0, layer 2, data group 5,
    // control 3; Cnct's: connected.
    static constexpr const char* kCurrentControl = "00000000020000000500000003000000";
    static constexpr const char* kConnected = "01000000";
    using Answers = std::vector<std::pair<std::string, std::string>>;

    // vyr7k-port listening as the driver (QNL_VYR7k) and answering as
    // given; returns once the port is there. Its output lines are the
    // messages the editor sent ("ID LENGTH HEX").
    ChildProcess& startDriverStandIn(const Answers& answers = {{"RqCC", kCurrentControl}, {"Cnct", kConnected}});
    // The console's controller on the real messenger, the editor's window
    // factory, the build tree's bundle and, unless `services` names
    // another, Editor II's recording installer; awake, with its main window
    // loaded.
    editor::VYR7100Controller& startController(editor::QNLControllerServices services = {});
    // Sends one message to the editor's port as the driver does (no reply).
    static bool sendToEditor(const std::string& id, const std::string& hex);

    // The build tree's editor bundle.
    static platform::Bundle& editorBundle();
    static bool waitForQt(const std::function<bool()>& done) { return tests::waitForQt(done, kEditorPatience); }

    // Saves `window`'s picture as "<name>.png" among the window pictures,
    // with `popups` (menus, sheets) painted where they stand: for a stage
    // that the window's own picture, taken whenever it is shown, would not
    // keep.
    bool savePicture(QWidget& window, const QString& name, const std::vector<QWidget*>& popups = {});

    static constexpr double kEditorPatience = 20.0;
    QApplication& application;
    platform::RunLoop& loop;
    std::unique_ptr<editor::ui::RunLoopBridge> bridge;
    std::unique_ptr<editor::ui::WindowPictures> pictures;
    NotificationRecorder notes;
    std::unique_ptr<ChildProcess> driverStandIn;
    std::unique_ptr<editor::VYR7100Controller> controller;
};

// EditorTest on a private Xvfb (one per test process); each test is
// skipped with a message where Xvfb is missing.
class XvfbEditorTest : public EditorTest {
protected:
    XvfbEditorTest();
    void SetUp() override;
    // ":N", for rootWindowPicture().
    static const std::string& display();
};

// Input through widgets, as a user gives it. Points are in the widget's
// coordinates.
void clickAt(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton);
// A click at `point` of top-level `window` on whichever widget lies there
// (the topmost child that takes mouse events, else the window), as a user's
// click reaches it.
void clickInWindow(QWidget* window, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A right click at `point` of `widget` as the window system reports it (a
// context-menu request), then the menu it opened among the children of
// `widget`'s window, once shown; none when no menu shows within `seconds`.
QMenu* rightClickMenu(QWidget* widget, QPoint point, double seconds);
// With the left button held, the pointer moved to `globalPointer`: the
// pointer where the window system has it, then the drag event to `widget`.
void dragTo(QWidget* widget, QPoint globalPointer);
// A click in the middle of the matrix's cell tagged `tag` (none when no
// cell has that tag).
void clickCell(editor::ui::Matrix& matrix, int tag, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The lit cells of `matrices` (pointers to matrices) as (matrix tag, cell
// tag).
template <class Matrices>
std::set<std::pair<int, int>> litCells(const Matrices& matrices)
{
    std::set<std::pair<int, int>> lit;
    for (const auto* matrix : matrices)
        for (const auto& cell : matrix->cells())
            if (cell.state)
                lit.insert({matrix->tag(), cell.tag});
    return lit;
}
// How many pixels of `area` (in `view`'s coordinates) the view draws itself,
// rendered with its children alone on black: those brighter than a dark grey.
int drawnPixels(QWidget& view, QRect area);
// A key press and release with the given text: QTest itself gives no text
// for F5 and lower-case text for Shift+A, so the test says what it wants.
// Qt sends the widget a shortcut override first, as for any key a program
// sends.
void typeKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key as the xcb platform delivers it: ShortcutOverride, then press and
// release, each carrying the X keycode as nativeScanCode (for keystroke
// capture, which reads the keycode), delivered as from the window system.
void sendNativeKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers,
                   quint32 xKeycode);
// The user types `text` over the field's whole text, then Return.
void enterText(QLineEdit* field, const QString& text);
// The user clicks into `widget`: its window becomes the active one and
// the widget takes the focus; false when it has no focus within `seconds`
// (a hidden or disabled widget takes none).
bool giveFocus(QWidget* widget, double seconds);
// Clicks the button titled `title` of an alert or panel (mnemonic
// ampersands ignored); false when the window has no such button.
bool clickButton(QWidget* window, const QString& title);

} // namespace tests
