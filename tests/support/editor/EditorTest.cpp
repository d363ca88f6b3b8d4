/*
 * Hosts the editor in the test process and plays both the driver and the user around it. The
 * fixture writes a harmless surface address, then makes the run-loop bridge and the pictures;
 * startController() later adds the controller. The driver's side is played by vyr7k-port child
 * processes: one listens, and short-lived ones each send a message. The free functions deliver
 * events to widgets, and waitForQt() runs the loop until their effects show. The QApplication is
 * shared by all fixtures of the process, so the first one fixes the platform for the rest.
 */
#include "tests/support/editor/EditorTest.h"

#include "editor/app/VYR7100Controller.h"
#include "editor/app/QNLInstaller.h"
#include "editor/ui/EditorFonts.h"
#include "editor/ui/EditorWindows.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/RunLoopBridge.h"
#include "editor/ui/WindowPictures.h"
#include "ipc/EditorPreferences.h"
#include "platform/app/NotificationCenter.h"
#include "platform/bundle/Bundle.h"
#include "platform/plist/Plist.h"
#include "platform/prefs/Preferences.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XvfbServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tests {

namespace {

// The offscreen plugin's screen: one 1920x1080 screen at 96 dpi, windows
// without frame margins, so that geometry is the same on every machine.
constexpr const char* kScreenConfiguration = R"({
    "synchronousWindowSystemEvents": false,
    "windowFrameMargins": false,
    "screens": [ { "name": "VYR7kTestScreen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ]
})";

// A loopback TCP port that was free a moment ago and that nothing listens
// on: the surface address the editor's model carries in tests.
int unusedLoopbackPort()
{
    // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname reads back.
    // The socket is closed without ever listening, so connections to the port are refused unless
    // another program takes it. The result is 0 if any call fails.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

void writeLoopbackSurface()
{
    using platform::Plist;
    using platform::Preferences;
    // A failed ASSERT returns from this helper only: the test is marked as failed, but the
    // fixture's constructor carries on.
    ASSERT_TRUE(Preferences::setValue("QNLIPAdr", Plist::string("127.0.0.1"), QNL_EditorPreferencesDomain));
    ASSERT_TRUE(Preferences::setValue("QNLEnetPrt", Plist::integer(unusedLoopbackPort()), QNL_EditorPreferencesDomain));
}

QString screenshotFolder()
{
    if (const char* folder = std::getenv("VYR7K_SCREENSHOT_DIR"); folder && *folder)
        return QString::fromLocal8Bit(folder);
    if (const char* build = std::getenv("VYR7K_BUILD_DIR"); build && *build)
        return QString::fromLocal8Bit(build) + "/screenshots";
    return QString::fromStdString(TestEnvironment::root() + "/screenshots");
}

} // namespace

QApplication& qtApplication(const std::string& xDisplay)
{
    static QApplication* application = [&xDisplay] {
        // Qt keeps pointers into argv for the application's lifetime.
        static std::string display = xDisplay;
        static char name[] = "editor-test";
        static char displayOption[] = "-display";
        static char* argv[] = { name, displayOption, display.data(), nullptr };
        // Static like argv, because QApplication keeps a reference to it. With 1, Qt sees only the
        // program name; the X11 branch raises it to 3 to reveal "-display" and its value.
        static int argc = 1;
        if (display.empty()) {
            const std::string configuration = TestEnvironment::root() + "/offscreen-screen.json";
            // The temporary stream closes at the end of this statement, so the file is complete
            // before Qt reads it.
            std::ofstream(configuration) << kScreenConfiguration;
            // Qt chooses its platform plugin while the QApplication is constructed, so this must
            // be set before then.
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration).c_str(), 1);
        } else {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            argc = 3;
        }
        // Kept to the end of the test program (Qt may not be made twice),
        // then destroyed, so that Qt releases what it holds.
        auto* made = new QApplication(argc, argv);
        TestEnvironment::atEnd([made] { delete made; });
        editor::ui::loadEditorFonts();
        return made;
    }();
    return *application;
}

bool waitForQt(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop now and then so that conditions on other processes and
    // files, which send Qt no event, are looked at too.
    QTimer poke;
    poke.start(10);
    const auto limit = static_cast<qint64>(seconds * 1000);
    while (!done()) {
        // One last check, since the condition may have come true after the loop looked at it.
        if (clock.elapsed() >= limit)
            return done();
        // Blocks until an event arrives; the 10 ms timer above bounds that wait, so the deadline
        // is noticed even when nothing else happens.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool execEndsWithin(QDialog& dialog, double seconds)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    bool gaveUp = false;
    QTimer::singleShot(int(seconds * 1000), &dialog, [&] {
        gaveUp = true;
        dialog.reject();
    });
    dialog.exec();
    return !gaveUp;
}

NotificationRecorder::NotificationRecorder()
{
    platform::app::NotificationCenter::defaultCenter().addObserver(
        "", platform::app::kAnySender, this, [this](const platform::app::Notification& n) { names_.push_back(n.name); });
}

NotificationRecorder::~NotificationRecorder()
{
    // The registered callback captures `this`, so it must be gone before names_ is destroyed.
    platform::app::NotificationCenter::defaultCenter().removeObserversOf(this);
}

int NotificationRecorder::count(const std::string& name) const
{
    return static_cast<int>(std::count(names_.begin(), names_.end(), name));
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++paints[watched];
    // False lets the event through, so a watched widget still paints.
    return false;
}

std::string controlState(std::uint32_t group, std::uint32_t control, std::uint32_t axis, std::uint32_t value)
{
    std::string hex;
    for (std::uint32_t word : { group, control, axis, value }) {
        // Lowest byte first: controlState(16, 11, 0, 1) gives 10000000 0B000000 00000000 01000000,
        // without the spaces.
        for (int byte = 0; byte < 4; ++byte) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", (word >> (8 * byte)) & 0xFF);
            hex += two;
        }
    }
    return hex;
}

// Members are initialised in the order they are declared, so the QApplication exists before
// anything else here, and `notes` is already recording when the body runs.
EditorTest::EditorTest(const std::string& xDisplay)
    : application(qtApplication(xDisplay)), loop(platform::RunLoop::current())
{
    writeLoopbackSurface();
    bridge = std::make_unique<editor::ui::RunLoopBridge>(loop);
    pictures = std::make_unique<editor::ui::WindowPictures>(screenshotFolder());
}

EditorTest::~EditorTest()
{
    controller.reset();
    pictures.reset();
    bridge.reset();
    driverStandIn.reset();
}

bool EditorTest::savePicture(QWidget& window, const QString& name, const std::vector<QWidget*>& popups)
{
    QPixmap picture = window.grab();
    // Popups are windows of their own and so are absent from the window's grab. Each is painted at
    // its screen position, translated into the window's coordinates.
    QPainter painter(&picture);
    for (QWidget* popup : popups)
        painter.drawPixmap(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    painter.end();
    return picture.save(QDir(pictures->folder()).filePath(name + ".png"));
}

ChildProcess& EditorTest::startDriverStandIn(const Answers& answers)
{
    // With the default answers the arguments end in "--answer RqCC 0000... --answer Cnct
    // 01000000".
    std::vector<std::string> argv { binDir() + "/vyr7k-port", "listen", "QNL_VYR7k" };
    for (const auto& [id, hex] : answers)
        argv.insert(argv.end(), { "--answer", id, hex });
    driverStandIn = std::make_unique<ChildProcess>(argv);
    // The port is there once a message reaches it.
    EXPECT_TRUE(waitUntil([] {
        ChildProcess probe({ binDir() + "/vyr7k-port", "send", "QNL_VYR7k", "QNop", "", "--reply-timeout", "0" });
        return probe.waitForExit(kEditorPatience) == 0;
    }, kEditorPatience)) << "the driver's stand-in listens";
    EXPECT_TRUE(driverStandIn->waitForPrefix("QNop", kEditorPatience));
    return *driverStandIn;
}

editor::VYR7100Controller& EditorTest::startController(editor::QNLControllerServices services)
{
    // Defaults fill only the services left empty, so a test can replace one and keep the others.
    // This has to be done before `services` is moved into the controller.
    if (!services.windowFactory)
        services.windowFactory = editor::ui::makeEditorWindow;
    if (!services.mainBundle)
        services.mainBundle = &editorBundle();
    if (!services.installerFactory)
        services.installerFactory = [](editor::QNLWindow* parent) {
            return std::make_unique<editor::QNLRecordingInstaller>(parent);
        };
    controller = std::make_unique<editor::VYR7100Controller>(std::move(services));
    controller->awakeFromNib();
    controller->windowIsAwake();
    return *controller;
}

bool EditorTest::sendToEditor(const std::string& id, const std::string& hex)
{
    ChildProcess send({ binDir() + "/vyr7k-port", "send", "QNL_MessagePort_V7kE", id, hex, "--reply-timeout", "0" });
    // True means the sending program exited with 0 in time, not that the editor has acted on the
    // message. The editor shares this process's loop, so wait for the effect with waitForQt().
    return send.waitForExit(kEditorPatience) == 0;
}

platform::Bundle& EditorTest::editorBundle()
{
    platform::Bundle* bundle = platform::Bundle::open(binDir() + "/VYR-7100 Ethernet.app");
    if (!bundle)
        ADD_FAILURE() << "no editor bundle in the build tree";
    return *bundle;
}

namespace {
// The process's Xvfb, started by the first XvfbEditorTest; "" without one.
const std::string& sharedXvfbDisplay()
{
    // Lives until static destruction, which comes after TestEnvironment has deleted the
    // QApplication in main(); Qt thus closes its X connection while the server still runs.
    static const std::unique_ptr<XvfbServer> server = std::make_unique<XvfbServer>();
    return server->display();
}
} // namespace

// Without Xvfb the display is empty and the base class starts Qt offscreen, so construction still
// succeeds and SetUp() can skip the test.
XvfbEditorTest::XvfbEditorTest() : EditorTest(sharedXvfbDisplay()) {}

void XvfbEditorTest::SetUp()
{
    if (sharedXvfbDisplay().empty())
        GTEST_SKIP() << "Xvfb is not available";
    // An EditorTest that ran earlier in this process has already made the one QApplication
    // offscreen, and it cannot be switched.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "this process's Qt runs offscreen: run the test in a process of its own, as ctest does";
}

const std::string& XvfbEditorTest::display() { return sharedXvfbDisplay(); }

void clickAt(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QTest::mouseClick(widget, button, modifiers, point);
}

QMenu* rightClickMenu(QWidget* widget, QPoint point, double seconds)
{
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
    // Returns only when the widget's handler does, so a menu opened with a blocking exec() would
    // hold the test here until it closed.
    QCoreApplication::sendEvent(widget, &rightClick);
    QMenu* shown = nullptr;
    waitForQt([&] {
        for (QMenu* menu : widget->window()->findChildren<QMenu*>())
            if (menu->isVisible())
                shown = menu;
        return shown != nullptr;
    }, seconds);
    return shown;
}

void clickInWindow(QWidget* window, QPoint point, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = window->childAt(point);
    if (!target)
        target = window;
    // The child expects its own coordinates: for a direct child at (100, 50), window point (120,
    // 60) becomes (20, 10).
    clickAt(target, target->mapFrom(window, point), modifiers);
}

void dragTo(QWidget* widget, QPoint globalPointer)
{
    // The real pointer moves first, so that a handler reading QCursor::pos() agrees with the
    // event's position.
    QCursor::setPos(globalPointer);
    const QPointF local = widget->mapFromGlobal(QPointF(globalPointer));
    // A move is caused by no button, hence NoButton; the held left button goes in the button state
    // that follows.
    QMouseEvent drag(QEvent::MouseMove, local, QPointF(globalPointer), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drag);
}

void clickCell(editor::ui::Matrix& matrix, int tag, Qt::KeyboardModifiers modifiers)
{
    // The size and cells are read afresh on each pass, as a click may change them. The loop does
    // not stop at a match, so cells sharing a tag are each clicked.
    for (std::size_t i = 0; i < matrix.cells().size(); ++i)
        if (matrix.cells()[i].tag == tag)
            clickAt(&matrix, matrix.cellFrame(int(i)).center(), modifiers);
}

int drawnPixels(QWidget& view, QRect area)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // DrawChildren alone leaves out the window background, so untouched pixels stay black.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=: a 10x4 area at
    // (0, 0) scans x 0 to 9 and y 0 to 3. The area must lie within the view.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 40)
                ++count;
    return count;
}

void typeKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

void sendNativeKey(QWidget* widget, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers,
                   quint32 xKeycode)
{
    // Spontaneous, as from the window system: Qt then sends no shortcut
    // override of its own (one without the keycode) before the press.
    for (QEvent::Type type : { QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent event(type, key, modifiers, xKeycode, 0, 0, text);
        QSpontaneKeyEvent::setSpontaneous(&event);
        // notify() is called directly because sendEvent() would clear the spontaneous mark again.
        qApp->notify(widget, &event);
    }
}

void enterText(QLineEdit* field, const QString& text)
{
    // The first typed character replaces the selection. An empty `text` types nothing, so the old
    // contents stay and only Return is sent.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

bool giveFocus(QWidget* widget, double seconds)
{
    widget->window()->activateWindow();
    widget->setFocus(Qt::MouseFocusReason);
    // Window activation may complete only after events are processed, and hasFocus() is false
    // until the window is active.
    return waitForQt([widget] { return widget->hasFocus(); }, seconds);
}

bool clickButton(QWidget* window, const QString& title)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // text() returns a copy, so removing the ampersand leaves the button as it is: "&Save"
        // matches "Save". Hidden and disabled buttons are passed over.
        if (button->text().remove('&') == title && button->isVisible() && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            // Return at once: the click may have closed the window and deleted the buttons still
            // in the list.
            return true;
        }
    }
    return false;
}

} // namespace tests
