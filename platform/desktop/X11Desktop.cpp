/*
 * Answers desktop questions (front application, windows, pointer, screens) by querying an X
 * server, and watches for activations. Impl holds the connection, the interned atoms and the
 * window queries, and the public methods check that the connection is alive before using them. A
 * window becomes an Application through its WM_CLASS and process id, which describeApplication()
 * looks up in a bundle and then in .desktop files. X11ActivationObservation listens on a second
 * connection but calls back into the desktop for the application to report, so the desktop must
 * outlive it.
 */
#include "platform/desktop/X11Desktop.h"

#include "platform/desktop/DesktopEntry.h"

#include "platform/bundle/Paths.h"
#include "platform/clock/Clock.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"
#include "platform/x11/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <list>
#include <sstream>

namespace platform::desktop {

namespace {

using XWindow = ::Window;

// Resolves symbolic links, which turns a /proc/<pid>/exe link into the program's real path. Gives
// nothing when the path can't be resolved, as when the process is gone or its link may not be
// read.
std::optional<std::string> canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

// A missing text and one that converts to 0 both end as kUnknownSignature, so callers never see a
// zero signature.
std::uint32_t signatureOf(const std::string* text)
{
    std::uint32_t code = text ? fourCharCodeFromString(*text) : 0;
    return code ? code : kUnknownSignature;
}

// Application details from the bundle that holds the program, if it is one.
bool fromBundle(int pid, Application& app)
{
    auto exe = canonical("/proc/" + std::to_string(pid) + "/exe");
    if (!exe)
        return false;
    // The last match picks the innermost bundle when one is nested in another. For
    // /opt/Foo.app/Contents/Linux/foo the match is at 12, which leaves /opt/Foo.app as the bundle
    // folder.
    auto at = exe->rfind("/Contents/Linux/");
    if (at == std::string::npos)
        return false;
    auto info = plist::readFile(exe->substr(0, at) + "/Contents/Info.plist");
    if (!info || !info->asDictionary())
        return false;
    const PlistDictionary& d = *info->asDictionary();
    const std::string* id = d.string("CFBundleIdentifier");
    if (!id)
        return false;
    // Nothing is written to app before this point, so a failed lookup leaves it untouched for the
    // next source. The name is replaced only if the bundle gives one.
    app.bundleIdentifier = *id;
    app.signature = signatureOf(d.string("CFBundleSignature"));
    if (const std::string* name = d.string("CFBundleName"))
        app.name = *name;
    return true;
}

// Folders in search order: the two from paths first, then those of XDG_DATA_DIRS. An unset or
// empty variable means the standard default, and empty pieces are skipped: "/a::/b" adds
// /a/applications and /b/applications.
std::vector<std::string> applicationFolders()
{
    std::vector<std::string> folders { paths::applicationsFolder(), paths::launchersFolder() };
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream in(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string d; std::getline(in, d, ':');) {
        if (!d.empty())
            folders.push_back(d + "/applications");
    }
    return folders;
}

std::string lower(std::string s)
{
    // std::tolower is undefined for negative values, which a plain char above 127 can be, hence
    // the cast to unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Application details from the .desktop file of the window's class.
bool fromDesktopFile(const std::string& className, const std::string& instanceName, Application& app)
{
    std::vector<std::string> names;
    // Candidate file names, best first: as spelled, then in lower case. They come from the
    // window's owner and become part of a path, so a name that isn't a safe single component is
    // left out.
    for (const std::string& n : { className, instanceName, lower(className), lower(instanceName) }) {
        if (paths::isSafeComponent(n) && !n.empty())
            names.push_back(n);
    }
    // Fills app from one file. An entry that reads as empty changes nothing and lets the search go
    // on.
    auto use = [&](const std::string& path, const std::string& id) {
        const DesktopEntry entry = DesktopEntry::read(path);
        if (entry.empty())
            return false;
        app.bundleIdentifier = id;
        app.signature = entry.signature();
        if (const std::string* name = entry.value("Name"))
            app.name = *name;
        return true;
    };
    const auto folders = applicationFolders();
    // The folder outranks the spelling: editor.desktop in the first folder wins over
    // Editor.desktop in the second.
    for (const auto& folder : folders) {
        for (const auto& n : names) {
            if (use(folder + "/" + n + ".desktop", n))
                return true;
        }
    }
    // Second pass, reached only when no file name matched: it reads the .desktop files themselves
    // and compares StartupWMClass with the class name, case included. The instance name plays no
    // part here.
    for (const auto& folder : folders) {
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            continue;
        bool found = false;
        while (dirent* e = readdir(dir)) {
            std::string file = e->d_name;
            if (!file.ends_with(".desktop"))
                continue;
            const DesktopEntry entry = DesktopEntry::read(folder + "/" + file);
            const std::string* wmClass = entry.value("StartupWMClass");
            // The identifier is the file name without the 8 characters of ".desktop":
            // org.foo.desktop gives org.foo.
            if (wmClass && *wmClass == className && use(folder + "/" + file, file.substr(0, file.size() - 8))) {
                found = true;
                break;
            }
        }
        // The loop leaves by break and not by return, so the directory is closed on a match too.
        closedir(dir);
        if (found)
            return true;
    }
    return false;
}

} // namespace

// Tries the bundle, then the .desktop files, then falls back to the class name. The name is preset
// to the class so that a source without a name of its own still yields one.
Application describeApplication(int pid, const std::string& className, const std::string& instanceName)
{
    Application app;
    app.pid = pid;
    app.name = className;
    // A pid of 0 means that the window didn't tell its process, so there is no /proc entry to look
    // at.
    if ((pid > 0 && fromBundle(pid, app)) || fromDesktopFile(className, instanceName, app))
        return app;
    app.bundleIdentifier = className;
    app.signature = kUnknownSignature;
    return app;
}

// Connection, atoms and window queries behind X11Desktop. The atoms are 0 until internAtoms() has
// run, which needs display to be set; open() does both before it hands the object on.
struct X11Desktop::Impl {
    std::unique_ptr<x11::X11Display> display;
    Atom activeWindow = 0, wmPid = 0, wmName = 0, utf8 = 0, clientList = 0, clientListStacking = 0;

    Display* dpy() const { return display->get(); }
    XWindow root() const { return DefaultRootWindow(dpy()); }

    void internAtoms()
    {
        // False makes the server create a missing atom, so the atoms are usable even if a window
        // manager starts later. Atoms keep their value as long as the server runs, so one lookup
        // is enough.
        activeWindow = XInternAtom(dpy(), "_NET_ACTIVE_WINDOW", False);
        wmPid = XInternAtom(dpy(), "_NET_WM_PID", False);
        wmName = XInternAtom(dpy(), "_NET_WM_NAME", False);
        utf8 = XInternAtom(dpy(), "UTF8_STRING", False);
        clientList = XInternAtom(dpy(), "_NET_CLIENT_LIST", False);
        clientListStacking = XInternAtom(dpy(), "_NET_CLIENT_LIST_STACKING", False);
    }

    // A window property of `type` in `format` (8 or 32 bits), of up to
    // `longs` 32-bit units, handed to `convert` as (data, item count);
    // nothing when the window lacks it or holds another type or format.
    template <class Convert>
    auto readProperty(XWindow w, Atom property, Atom type, int format, long longs, Convert convert) const
        -> std::optional<decltype(convert(nullptr, 0ul))>
    {
        Atom actual = 0;
        int actualFormat = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<decltype(convert(nullptr, 0ul))> out;
        // The call also succeeds for a missing property or one of another type, so the actual type
        // and format must be compared before data is used. Anything beyond `longs` units is cut
        // off.
        if (XGetWindowProperty(dpy(), w, property, 0, longs, False, type, &actual, &actualFormat, &count, &after,
                               &data)
                == Success
            && actual == type && actualFormat == format)
            out = convert(data, count);
        // The buffer belongs to Xlib and is freed here, so convert must copy what it wants to
        // keep.
        if (data)
            XFree(data);
        return out;
    }

    // The 32-bit items of a window property (CARDINAL or WINDOW).
    std::optional<std::vector<unsigned long>> cardinals(XWindow w, Atom property, Atom type) const
    {
        return readProperty(w, property, type, 32, 4096, [](unsigned char* data, unsigned long count) {
            // Xlib delivers 32-bit items as an array of long, even where long has 64 bits; reading
            // them as 32-bit integers would give wrong values there.
            auto* items = reinterpret_cast<unsigned long*>(data);
            return std::vector<unsigned long>(items, items + count);
        });
    }

    std::optional<std::string> text(XWindow w, Atom property, Atom type) const
    {
        // 1 << 16 units of 4 bytes allow 262144 bytes of text.
        return readProperty(w, property, type, 8, 1 << 16, [](unsigned char* data, unsigned long count) {
            return std::string(reinterpret_cast<char*>(data), count);
        });
    }

    // WM_CLASS is what tells a client window from a window manager's frame in clientOf() and
    // activeClient().
    bool hasClass(XWindow w) const
    {
        XClassHint hint {};
        if (!XGetClassHint(dpy(), w, &hint))
            return false;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return true;
    }

    // The window itself or, below a window manager's frame, the client window.
    XWindow clientOf(XWindow w) const
    {
        // Zero passes through, so callers can hand on "no window" unchecked.
        if (!w || hasClass(w))
            return w;
        XWindow rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XWindow found = 0;
        // Only direct children are searched. The result is 0 if none of them has a class.
        if (XQueryTree(dpy(), w, &rootReturn, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                if (hasClass(children[i]))
                    found = children[i];
            }
            if (children)
                XFree(children);
        }
        return found;
    }

    // The window that is active: the window manager's word, else the focus.
    XWindow activeClient() const
    {
        // A property that holds 0 says that no window is active; the focus is then asked instead.
        if (auto active = cardinals(root(), activeWindow, XA_WINDOW); active && !active->empty() && active->front())
            return clientOf(active->front());
        // The focus may also be None or PointerRoot, which are not windows and must not be
        // queried; the loop ends at once for both, and at the root window.
        XWindow focus = 0;
        int revert = 0;
        XGetInputFocus(dpy(), &focus, &revert);
        // Climb from the focus (perhaps a child window) to the top level.
        while (focus && focus != PointerRoot && focus != root()) {
            if (hasClass(focus))
                return focus;
            XWindow rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(dpy(), focus, &rootReturn, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            focus = parent;
        }
        return 0;
    }

    // Gives nothing for window 0 and for a window without WM_CLASS, since the class is the last
    // resort for naming the application.
    std::optional<Application> applicationOf(XWindow w) const
    {
        if (!w)
            return std::nullopt;
        XClassHint hint {};
        if (!XGetClassHint(dpy(), w, &hint))
            return std::nullopt;
        // The names are copied before Xlib's strings are freed.
        std::string instance = hint.res_name ? hint.res_name : "";
        std::string cls = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
        return describeApplication(pidOf(w), cls, instance);
    }

    // Returns 0 when the window has no _NET_WM_PID or its value doesn't fit an int. Callers treat
    // 0 as unknown.
    int pidOf(XWindow w) const
    {
        auto p = cardinals(w, wmPid, XA_CARDINAL);
        return p && !p->empty() && p->front() <= INT_MAX ? static_cast<int>(p->front()) : 0;
    }

    // Client windows, front to back.
    std::vector<XWindow> clientWindows() const
    {
        std::vector<XWindow> out;
        // The stacking list runs from bottom to top, so it is walked backwards below to put the
        // front window first.
        auto list = cardinals(root(), clientListStacking, XA_WINDOW);
        if (!list)
            list = cardinals(root(), clientList, XA_WINDOW);
        // A list that exists but is empty is a valid answer and doesn't lead to the tree walk.
        if (list) {
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                out.push_back(*it);
            return out;
        }
        XWindow rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // Without a window manager's list, the root's children stand in for it, each replaced by
        // its client window; those without one are dropped.
        if (XQueryTree(dpy(), root(), &rootReturn, &parent, &children, &count)) {
            for (unsigned i = count; i-- > 0;) { // the tree lists bottom to top
                if (XWindow c = clientOf(children[i]))
                    out.push_back(c);
            }
            if (children)
                XFree(children);
        }
        return out;
    }

    // Prefers the UTF-8 title, even an empty one. WM_NAME is read only if its type is STRING;
    // otherwise the title is empty.
    std::string titleOf(XWindow w) const
    {
        if (auto t = text(w, wmName, utf8))
            return *t;
        return text(w, XA_WM_NAME, XA_STRING).value_or("");
    }

    // Viewable means that the window and its ancestors are mapped, so a window unmapped when
    // minimized doesn't count.
    bool isViewable(XWindow w) const
    {
        XWindowAttributes attrs {};
        return XGetWindowAttributes(dpy(), w, &attrs) && attrs.map_state == IsViewable;
    }

    Rect frameOf(XWindow w) const
    {
        XWindowAttributes attrs {};
        if (!XGetWindowAttributes(dpy(), w, &attrs))
            return {};
        int x = 0, y = 0;
        XWindow child = 0;
        // The attributes give a position relative to the parent, which may be a frame, so the
        // window's origin is translated to the root. A client at 4,24 inside a frame at 100,50
        // comes out at 104,74.
        XTranslateCoordinates(dpy(), w, root(), 0, 0, &x, &y, &child);
        return Rect { { double(x), double(y) }, { double(attrs.width), double(attrs.height) } };
    }
};

// One connection of its own per observation, so that its events never mix
// with the replies of the desktop's own queries.
class X11ActivationObservation final : public ActivationObservation {
public:
    X11ActivationObservation(X11Desktop& desktop, std::unique_ptr<x11::X11Display> display, RunLoop& loop,
                             Desktop::ActivationCallback callback)
        : desktop_(desktop), display_(std::move(display)), callback_(std::move(callback))
    {
        Display* d = display_->get();
        activeWindow_ = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        // Event masks are kept per connection, so this selection doesn't disturb what others
        // select on the root window.
        XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
        // Xlib buffers requests; the flush sends the selection to the server now.
        XFlush(d);
        watch_ = loop.watchFd(display_->fd(), [this] { readEvents(); }, {});
        // The starting focus is taken before the timer runs, so the first poll reports a change
        // and not the initial state.
        lastFocus_ = focus();
        timer_ = loop.addTimer(absoluteTime() + X11Desktop::kFocusPollInterval, X11Desktop::kFocusPollInterval,
                               [this] { pollFocus(); });
    }

    // Tells a readEvents() that is still on the stack that its object is gone.
    ~X11ActivationObservation() override { *alive_ = false; }

private:
    bool hasActiveWindowProperty() const
    {
        Display* d = display_->get();
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Asks for any type and one unit, because only presence matters: the actual type stays
        // None if the property is missing. A property that holds 0 still counts as present, so
        // polling stays off.
        XGetWindowProperty(d, DefaultRootWindow(d), activeWindow_, 0, 1, False, AnyPropertyType, &actual, &format,
                           &count, &after, &data);
        if (data)
            XFree(data);
        return actual != 0;
    }

    XWindow focus() const
    {
        XWindow f = 0;
        int revert = 0;
        XGetInputFocus(display_->get(), &f, &revert);
        return f;
    }

    void readEvents()
    {
        // A lost connection ends both sources, so the loop stops waking for it.
        if (!display_->isAlive()) {
            watch_.reset();
            timer_.reset();
            return;
        }
        Display* d = display_->get();
        // One wake-up can bring several events into Xlib's queue, so the queue is drained and not
        // read once.
        while (display_->isAlive() && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != PropertyNotify || e.xproperty.atom != activeWindow_ || e.xproperty.state != PropertyNewValue)
                continue;
            // The callback may end this observation.
            auto alive = alive_;
            // The local copy of the flag outlives the object. It must be tested before the loop
            // condition, which would touch display_.
            callback_(desktop_.frontApplication());
            if (!*alive)
                return;
        }
    }

    // Where no window manager keeps _NET_ACTIVE_WINDOW, a focus change is the activation.
    void pollFocus()
    {
        // The property is looked up on each poll, so reporting switches between events and polling
        // as a window manager comes or goes.
        if (!display_->isAlive() || hasActiveWindowProperty())
            return;
        XWindow f = focus();
        if (f == lastFocus_)
            return;
        // Stored before the callback, which may destroy this object; no member is touched after
        // it.
        lastFocus_ = f;
        callback_(desktop_.frontApplication());
    }

    X11Desktop& desktop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<x11::X11Display> display_;
    Desktop::ActivationCallback callback_;
    Atom activeWindow_ = 0;
    XWindow lastFocus_ = 0;
    // The watch and the timer are declared last and so destroyed first, while the connection and
    // callback they use still exist.
    std::unique_ptr<FdWatch> watch_;
    std::unique_ptr<Timer> timer_;
};

std::unique_ptr<X11Desktop> X11Desktop::open(const std::string& displayName)
{
    auto display = x11::X11Display::open(displayName);
    if (!display)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = std::move(display);
    impl->internAtoms();
    // The constructor is private, so std::make_unique can't reach it.
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(impl)));
}

X11Desktop::X11Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because Impl is only declared in the header, and unique_ptr needs the complete type
// to delete it.
X11Desktop::~X11Desktop() = default;

std::optional<Application> X11Desktop::frontApplication()
{
    if (!impl_->display->isAlive())
        return std::nullopt;
    return impl_->applicationOf(impl_->activeClient());
}

std::unique_ptr<ActivationObservation> X11Desktop::observeActivations(RunLoop& loop, ActivationCallback callback)
{
    // Connects to the same server as the desktop, whatever $DISPLAY says by now.
    char* name = DisplayString(impl_->dpy());
    auto display = x11::X11Display::open(name ? name : "");
    // Without a second connection the caller still gets an object, but its callback never runs.
    if (!display)
        return std::make_unique<ActivationObservation>();
    return std::make_unique<X11ActivationObservation>(*this, std::move(display), loop, std::move(callback));
}

std::vector<WindowInfo> X11Desktop::windowsOfApplication(int pid)
{
    std::vector<WindowInfo> out;
    // A pid of 0 must be refused, since pidOf() returns 0 for windows of unknown owners and they
    // would all match.
    if (!impl_->display->isAlive() || pid <= 0)
        return out;
    XWindow active = impl_->activeClient();
    for (XWindow w : impl_->clientWindows()) {
        if (impl_->pidOf(w) != pid)
            continue;
        out.push_back(WindowInfo { w, impl_->titleOf(w), impl_->frameOf(w), w == active });
    }
    return out;
}

bool X11Desktop::makeWindowMain(int pid, std::uint64_t windowId)
{
    if (!impl_->display->isAlive())
        return false;
    // Acts only on a window that is listed now and belongs to pid, so a stale or foreign id is
    // refused.
    auto windows = windowsOfApplication(pid);
    if (std::none_of(windows.begin(), windows.end(), [&](const WindowInfo& w) { return w.id == windowId; }))
        return false;
    Display* d = impl_->dpy();
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = windowId;
    e.xclient.message_type = impl_->activeWindow;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // request from a pager-like tool
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks, which is how a window manager receives client
    // requests. True therefore means that the request went out, not that the window is active yet.
    XSendEvent(d, impl_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XRaiseWindow(d, windowId);
    if (!impl_->cardinals(impl_->root(), impl_->activeWindow, XA_WINDOW))
        XSetInputFocus(d, windowId, RevertToParent, CurrentTime); // no window manager to ask
    XFlush(d);
    return true;
}

std::optional<Application> X11Desktop::applicationForPid(int pid)
{
    if (!impl_->display->isAlive() || pid <= 0)
        return std::nullopt;
    // A window of the process carries the class that names its .desktop file.
    for (XWindow w : impl_->clientWindows()) {
        // The first match is the frontmost window of the process. Its description still prefers
        // the bundle over the .desktop file.
        if (impl_->pidOf(w) == pid)
            return impl_->applicationOf(w);
    }
    Application app;
    app.pid = pid;
    if (fromBundle(pid, app))
        return app;
    return std::nullopt;
}

std::optional<ApplicationWindow> X11Desktop::windowAtPoint(Point point)
{
    if (!impl_->display->isAlive())
        return std::nullopt;
    XWindow active = impl_->activeClient();
    // Windows come front to back, so the first hit is the topmost one. Listed windows may be
    // hidden, hence the viewable test, and windows without a known process are passed over.
    for (XWindow w : impl_->clientWindows()) {
        const Rect frame = impl_->frameOf(w);
        const int pid = impl_->pidOf(w);
        if (pid > 0 && frame.contains(point) && impl_->isViewable(w))
            return ApplicationWindow { pid, WindowInfo { w, impl_->titleOf(w), frame, w == active } };
    }
    return std::nullopt;
}

std::optional<Point> X11Desktop::pointerPosition()
{
    if (!impl_->display->isAlive())
        return std::nullopt;
    XWindow rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    // Fails when the pointer is on another X screen than this root window.
    if (!XQueryPointer(impl_->dpy(), impl_->root(), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
        return std::nullopt;
    return Point { double(rootX), double(rootY) };
}

std::vector<Rect> X11Desktop::screenFrames()
{
    std::vector<Rect> out;
    if (!impl_->display->isAlive())
        return out;
    Display* d = impl_->dpy();
    int main = DefaultScreen(d);
    // The default screen always comes first. X screens don't share a coordinate space, so each
    // frame starts at 0,0.
    out.push_back(Rect { { 0, 0 }, { double(DisplayWidth(d, main)), double(DisplayHeight(d, main)) } });
    for (int s = 0; s < ScreenCount(d); ++s) {
        if (s != main)
            out.push_back(Rect { { 0, 0 }, { double(DisplayWidth(d, s)), double(DisplayHeight(d, s)) } });
    }
    return out;
}

} // namespace platform::desktop
