// The X11 desktop against a private Xvfb (no window manager): the test plays
// the window manager's part by setting _NET_ACTIVE_WINDOW itself.
#include "platform/desktop/X11Desktop.h"

#include "platform/clock/Clock.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace platform::desktop;

// Two connections to one server are at work: dpy_ creates windows and sets properties, desktop_
// reads them. Requests on different connections have no order between them, so the helpers and
// tests call XSync after a change before desktop_ is asked.
class X11DesktopTest : public tests::XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is checked again here.
        // dpy_ then stays null, which TearDown allows for.
        if (IsSkipped())
            return;
        dpy_ = XOpenDisplay(display().c_str());
        ASSERT_TRUE(dpy_);
        desktop_ = X11Desktop::open(display());
        ASSERT_TRUE(desktop_);
    }
    void TearDown() override
    {
        if (dpy_) {
            // Closing the connection destroys the windows made here, and the property would go on
            // naming one of them on a server that outlives the test. The focus test also relies on
            // the property being absent.
            XDeleteProperty(dpy_, DefaultRootWindow(dpy_), atom("_NET_ACTIVE_WINDOW"));
            XCloseDisplay(dpy_);
        }
    }

    Atom atom(const char* name) { return XInternAtom(dpy_, name, False); }

    // A mapped top-level window of this process with the given class and title.
    ::Window makeWindow(const char* instance, const char* cls, const std::string& title, int x, int y)
    {
        XSetWindowAttributes attrs {};
        // Keeps a window manager from moving or framing the window, so its frame is exactly the
        // one asked for.
        attrs.override_redirect = True;
        ::Window w = XCreateWindow(dpy_, DefaultRootWindow(dpy_), x, y, 200, 100, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect, &attrs);
        // Xlib declares these fields as plain char pointers though XSetClassHint just reads them,
        // hence the casts.
        XClassHint hint { const_cast<char*>(instance), const_cast<char*>(cls) };
        XSetClassHint(dpy_, w, &hint);
        // Xlib takes format 32 property data as an array of long, even where long has 64 bits.
        // Passing the address of a pid_t would make it read past the variable.
        unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(dpy_, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&pid), 1);
        XChangeProperty(dpy_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        XMapWindow(dpy_, w);
        // Waits until the server has handled the requests; a flush alone would let desktop_ ask
        // before the window exists.
        XSync(dpy_, False);
        return w;
    }

    void activate(::Window w)
    {
        // A Window is itself an unsigned long, so it fits format 32 without conversion.
        XChangeProperty(dpy_, DefaultRootWindow(dpy_), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&w), 1);
        XSync(dpy_, False);
    }

    Display* dpy_ = nullptr;
    std::unique_ptr<X11Desktop> desktop_;
};

TEST_F(X11DesktopTest, FrontApplicationFollowsTheActiveWindow)
{
    ::Window w = makeWindow("vyr7k-probe", "Vyr7kProbe", "Probe Window", 30, 40);
    activate(w);
    auto front = desktop_->frontApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, "Vyr7kProbe") << "without a desktop file the class names it";
    EXPECT_EQ(front->signature, platform::kUnknownSignature);
    EXPECT_EQ(front->pid, getpid());

    // A desktop file found by the window's class gives the identifier, name and signature.
    std::string folder = tests::TestEnvironment::root() + "/data/applications";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next question. The same window was asked about just before without a file, so that earlier
    // miss must not be remembered.
    std::ofstream(folder + "/vyr7k-probe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Probe\nExec=probe\nX-VYR7k-Signature=PrB7\n";
    front = desktop_->frontApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, "vyr7k-probe");
    EXPECT_EQ(front->name, "Probe");
    EXPECT_EQ(front->signature, platform::fourCC("PrB7"));
    // Other tests look in the same folder, so the file must not stay behind.
    std::filesystem::remove(folder + "/vyr7k-probe.desktop");

    auto windows = desktop_->windowsOfApplication(getpid());
    ASSERT_FALSE(windows.empty());
    // The list may hold further windows of this process, so the one made here is found by its id
    // and not by its position.
    auto it = std::find_if(windows.begin(), windows.end(), [&](const WindowInfo& i) { return i.id == w; });
    ASSERT_NE(it, windows.end());
    EXPECT_EQ(it->title, "Probe Window");
    EXPECT_EQ(it->frame, (platform::Rect { { 30, 40 }, { 200, 100 } }));
    EXPECT_TRUE(it->main) << "the active window is the main one";
}

TEST_F(X11DesktopTest, EachActivationIsAnEventAlsoOfTheSameWindow)
{
    ::Window a = makeWindow("first", "First", "A", 0, 0);
    ::Window b = makeWindow("second", "Second", "B", 300, 0);
    platform::RunLoop loop;
    std::vector<std::string> seen;
    auto observation = desktop_->observeActivations(loop, [&](const std::optional<Application>& app) {
        seen.push_back(app ? app->bundleIdentifier : "-");
    });
    // The event reads the front application when it is delivered, so each
    // activation waits for its event before the next one.
    for (::Window w : { a, a, b }) {
        // Activating the same window twice writes an unchanged value, but X reports a property
        // change for each write. Comparing counts catches the second event, which looks just like
        // the first.
        std::size_t before = seen.size();
        activate(w);
        // The result is not checked here; a missing event shows as a shorter list in the
        // comparison below.
        tests::waitFor(loop, [&] { return seen.size() != before; });
    }
    EXPECT_EQ(seen, (std::vector<std::string> { "First", "First", "Second" }));
}

TEST_F(X11DesktopTest, WithoutWindowManagerTheFocusIsTheActiveWindow)
{
    ::Window a = makeWindow("focus-a", "FocusA", "A", 0, 0);
    ::Window b = makeWindow("focus-b", "FocusB", "B", 300, 0);
    // No test window is named in _NET_ACTIVE_WINDOW here, so the front application has to come
    // from the input focus that this call moves.
    ASSERT_TRUE(desktop_->makeWindowMain(getpid(), b));
    auto front = desktop_->frontApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, "FocusB");
    for (const auto& w : desktop_->windowsOfApplication(getpid()))
        EXPECT_EQ(w.main, w.id == b) << w.title;
    // Window a exists, but the pid is another one, so the pairing is refused.
    EXPECT_FALSE(desktop_->makeWindowMain(getpid() + 1, a)) << "not a window of that process";

    // Focus changes are polled on the loop's clock.
    platform::ScopedManualClock clock;
    platform::RunLoop loop;
    std::vector<std::string> seen;
    auto observation = desktop_->observeActivations(loop, [&](const std::optional<Application>& app) {
        seen.push_back(app ? app->bundleIdentifier : "-");
    });
    // The focus was left on b by makeWindowMain, so moving it to a is a real change. X demands
    // that the window be viewable, which makeWindow ensures by mapping it.
    XSetInputFocus(dpy_, a, RevertToParent, CurrentTime);
    XSync(dpy_, False);
    // One and a half intervals are enough for a poll to see the change. The two further intervals
    // below give later polls the chance to report the same focus again, which they must not do.
    loop.runUntil(clock->now() + X11Desktop::kFocusPollInterval * 1.5);
    loop.runUntil(clock->now() + X11Desktop::kFocusPollInterval * 2);
    EXPECT_EQ(seen, (std::vector<std::string> { "FocusA" })) << "one change, one event";
}

TEST_F(X11DesktopTest, ApplicationsByPidAndTheTopmostWindowAtAPoint)
{
    std::string folder = tests::TestEnvironment::root() + "/data/applications";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/vyr7k-lower.desktop")
        << "[Desktop Entry]\nType=Application\nName=Lower\nExec=lower\nX-VYR7k-Signature=ABCD\n";
    ::Window lower = makeWindow("vyr7k-lower", "Vyr7kLower", "Lower", 600, 500);
    ::Window upper = makeWindow("vyr7k-upper", "Vyr7kUpper", "Upper", 700, 550);
    auto app = desktop_->applicationForPid(getpid());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, getpid());
    EXPECT_EQ(desktop_->applicationForPid(0), std::nullopt);

    // The windows overlap from (700, 550) to (800, 600); the one mapped last lies on top.
    struct Case {
        // The lower window spans x 600 to 800 and y 500 to 600, the upper one x 700 to 900 and y
        // 550 to 650. So (650, 520) lies in the lower alone, (850, 620) in the upper alone and
        // (750, 580) in both.
        platform::Point point;
        ::Window expected;
    } const cases[] = { { { 650, 520 }, lower }, { { 750, 580 }, upper }, { { 850, 620 }, upper } };
    for (const auto& c : cases) {
        auto found = desktop_->windowAtPoint(c.point);
        ASSERT_TRUE(found) << c.point.x << "," << c.point.y;
        EXPECT_EQ(found->window.id, c.expected) << c.point.x << "," << c.point.y;
        EXPECT_EQ(found->pid, getpid());
    }
    // The point is inside the 1280 by 800 screen but outside both windows, so the root window must
    // not be given as an answer.
    EXPECT_EQ(desktop_->windowAtPoint({ 1270, 790 }), std::nullopt);

    // The window still exists after this and keeps its frame, so the search has to look at its map
    // state and not just at its geometry.
    XUnmapWindow(dpy_, upper);
    XSync(dpy_, False);
    ASSERT_TRUE(desktop_->windowAtPoint({ 750, 580 }));
    EXPECT_EQ(desktop_->windowAtPoint({ 750, 580 })->window.id, lower) << "a window not shown covers nothing";

    // The process's topmost window names its application.
    XDestroyWindow(dpy_, upper);
    XSync(dpy_, False);
    // With the upper window gone, the lower one decides the answer and its desktop file supplies
    // the identifier and signature.
    app = desktop_->applicationForPid(getpid());
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleIdentifier, "vyr7k-lower");
    EXPECT_EQ(app->signature, platform::fourCC("ABCD"));
    std::filesystem::remove(folder + "/vyr7k-lower.desktop");
}

TEST_F(X11DesktopTest, PointerAndScreens)
{
    // With no source window and the root as destination, the last two numbers are absolute screen
    // coordinates.
    XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, 77, 88);
    XSync(dpy_, False);
    EXPECT_EQ(desktop_->pointerPosition(), (platform::Point { 77, 88 }));
    auto screens = desktop_->screenFrames();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0], (platform::Rect { { 0, 0 }, { 1280, 800 } }));
}

} // namespace
