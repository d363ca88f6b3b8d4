/*
 * Answers property-list requests from local socket clients out of an in-process desktop and
 * element tree. A frame passes from the connection's callback to handle, which answers desktop
 * queries itself and hands the rest to handleControl or handleAccessibility; the result goes back
 * on the same connection. Activations travel the other way, pushed to subscribed clients. All of
 * this shares the one Impl, whose callbacks run on the run loop given to the constructor. The
 * fixture is loaded separately from listening, so load has to come first if clients are to find
 * its contents.
 */
#include "tools/vyr7k-fakedesk/FakeDeskServer.h"

#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/fakedesk/FakeDeskProtocol.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/plist/FourCharCode.h"
#include "platform/runloop/RunLoop.h"

#include <cstdio>
#include <cstdlib>
#include <list>

namespace fakedesk {

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::ax::AXError;
using platform::ax::Element;
using platform::fakedesk::kBadRequest;

PlistDictionary reply(std::int64_t status)
{
    PlistDictionary d;
    d.set("Status", Plist::integer(status));
    return d;
}

// Accessibility errors travel in the same "Status" field as the other results, as the number of
// the enumerator.
PlistDictionary reply(AXError e) { return reply(static_cast<std::int64_t>(e)); }

// A missing, zero or negative number gives a default Element, leaving it to the tree to report the
// error. The sign is tested before the cast, which would turn -1 into a huge id.
Element elementArgument(const PlistDictionary& request)
{
    auto id = request.number<std::int64_t>("Element");
    return id && *id > 0 ? Element { static_cast<std::uint64_t>(*id) } : Element {};
}

Plist names(const std::vector<std::string>& list)
{
    PlistArray out;
    for (const auto& n : list)
        out.push_back(Plist::string(n));
    return Plist(std::move(out));
}

} // namespace

// The state and request handling behind FakeDeskServer. Its callbacks capture this, so it must
// stay at one address; the server holds it by unique_ptr and cannot be copied.
struct FakeDeskServer::Impl {
    platform::RunLoop& loop;
    platform::ax::InProcessAccessibility tree;
    // Built on tree, so tree must stay declared before it: members are constructed in the order of
    // declaration and destroyed in reverse.
    platform::desktop::InProcessDesktop desktop { tree };
    std::unique_ptr<platform::desktop::ActivationObservation> activations;
    std::unique_ptr<platform::ipc::LocalListener> listener;
    struct Client {
        std::unique_ptr<platform::ipc::LocalConnection> connection;
        // Set by the "subscribe" request and not cleared again while the connection lasts.
        bool subscribed = false;
    };
    // A list because each connection's callbacks hold an iterator to their own entry, which must
    // stay valid while other clients come and go. A vector would invalidate it on growth.
    std::list<Client> clients;
    std::vector<std::string> log;

    explicit Impl(platform::RunLoop& l) : loop(l)
    {
        // What the tree reports about actions ends up in the same log as the posted events, in the
        // order it happened.
        tree.setActionObserver([this](const std::string& line) { record(line); });
        activations = desktop.observeActivations(loop, [this](const auto& app) { pushActivation(app); });
    }

    // Keeps the line for the "events" request and prints it at once. Without the flush, a reader
    // on a pipe would see it only when the buffer fills.
    void record(const std::string& line)
    {
        log.push_back(line);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    // Tells every subscriber which application is now active. With no application the event still
    // goes out, just without its "Application" entry.
    void pushActivation(const std::optional<platform::desktop::Application>& app)
    {
        PlistDictionary event;
        event.set("Event", Plist::string("activated"));
        if (app)
            event.set("Application", platform::fakedesk::encodeApplication(*app));
        auto frame = platform::fakedesk::toFrame(event);
        for (auto& c : clients) {
            // A failed send is ignored here; the client's entry is removed by onClosed alone, so
            // the list does not change during this loop.
            if (c.subscribed)
                (void)c.connection->sendFrame(frame);
        }
    }

    void accept(std::unique_ptr<platform::ipc::LocalConnection> connection)
    {
        // The entry has to exist before the connection is scheduled, because both callbacks
        // capture its iterator.
        auto it = clients.insert(clients.end(), Client { std::move(connection), false });
        platform::ipc::LocalConnection::Callbacks callbacks;
        callbacks.onFrame = [this, it](std::vector<std::uint8_t> frame) {
            auto request = platform::fakedesk::fromFrame(frame);
            const std::string* op = request ? request->string("Op") : nullptr;
            // A subscription gets no answer frame; the client's next frames are activation events
            // or answers to its other requests.
            if (op && *op == "subscribe") {
                it->subscribed = true;
                return;
            }
            PlistDictionary answer = op ? handle(*op, *request) : reply(kBadRequest);
            (void)it->connection->sendFrame(platform::fakedesk::toFrame(answer));
        };
        // The run loop allows a connection to be destroyed inside its own callback.
        callbacks.onClosed = [this, it](int) { clients.erase(it); };
        it->connection->schedule(loop, platform::RunLoopMode::Default, std::move(callbacks));
    }

    PlistDictionary handle(const std::string& op, const PlistDictionary& request);
    PlistDictionary handleAccessibility(const std::string& op, const PlistDictionary& request);
    PlistDictionary handleControl(const std::string& op, const PlistDictionary& request);
    Element resolveTarget(const std::string& target) const;
    platform::Expected<bool> load(const PlistDictionary& fixture);
};

// Dispatches on the operation name and answers desktop queries directly. Names it does not know go
// on to handleAccessibility, which is where an unknown operation is finally refused.
PlistDictionary FakeDeskServer::Impl::handle(const std::string& op, const PlistDictionary& request)
{
    namespace wire = platform::fakedesk;
    // Success is the default, and a lookup that finds nothing keeps it: "front" with no front
    // application answers Status 0 without an "Application" entry.
    PlistDictionary r = reply(0);
    if (op == "front") {
        if (auto app = desktop.frontApplication())
            r.set("Application", wire::encodeApplication(*app));
    } else if (op == "windows") {
        PlistArray windows;
        // A request without a PID asks for process 0.
        for (const auto& w : desktop.windowsOfApplication(request.number<int>("PID").value_or(0)))
            windows.push_back(wire::encodeWindow(w));
        r.set("Windows", Plist(std::move(windows)));
    } else if (op == "makeMain") {
        auto id = request.number<std::int64_t>("ID").value_or(0);
        // The id is tested before the cast to unsigned, so a missing or negative one is refused
        // without asking the desktop.
        if (id <= 0 || !desktop.makeWindowMain(request.number<int>("PID").value_or(0), std::uint64_t(id)))
            r = reply(kBadRequest);
    } else if (op == "application") {
        if (auto app = desktop.applicationForPid(request.number<int>("PID").value_or(0)))
            r.set("Application", wire::encodeApplication(*app));
    } else if (op == "windowAt") {
        auto point = wire::decodePoint(request.find("Point"));
        if (!point)
            return reply(kBadRequest);
        if (auto found = desktop.windowAtPoint(*point)) {
            r.set("PID", Plist::integer(found->pid));
            r.set("Window", wire::encodeWindow(found->window));
        }
    } else if (op == "pointer") {
        if (auto p = desktop.pointerPosition())
            r.set("Position", wire::encodePoint(*p));
    } else if (op == "screens") {
        PlistArray screens;
        for (const auto& s : desktop.screenFrames())
            screens.push_back(wire::encodeRect(s));
        r.set("Screens", Plist(std::move(screens)));
    } else if (op == "post") {
        const Plist* e = request.find("Event");
        auto event = e ? wire::decodeEvent(*e) : std::nullopt;
        if (!event)
            return reply(kBadRequest);
        // A posted event is only logged as text; it does not move the pointer or change a window.
        record(event->describe());
    } else if (op == "events") {
        // Sends the whole log since the start and does not empty it, so asking twice repeats the
        // earlier lines.
        r.set("Lines", names(log));
    } else if (op == "setFront" || op == "setAttribute" || op == "setPointer" || op == "move" || op == "reads") {
        // "setAttribute" comes here for clients and the command line alike; handleControl tells
        // them apart by "Target".
        return handleControl(op, request);
    } else {
        return handleAccessibility(op, request);
    }
    return r;
}

// Maps accessibility operations onto calls of the tree and returns its error as the status. An
// operation that lacks its required argument fails its condition, drops through the remaining
// tests and ends as kBadRequest.
PlistDictionary FakeDeskServer::Impl::handleAccessibility(const std::string& op, const PlistDictionary& request)
{
    namespace wire = platform::fakedesk;
    // Read for every operation, though "trusted", "appElement" and "systemWide" do not use it; a
    // missing number does no harm there.
    const Element element = elementArgument(request);
    const std::string* attribute = request.string("Attribute");
    if (op == "trusted") {
        PlistDictionary r = reply(0);
        r.set("Trusted", Plist::boolean(tree.isProcessTrusted()));
        return r;
    }
    if (op == "appElement" || op == "systemWide") {
        Element e = op == "systemWide" ? tree.systemWideElement()
                                       : tree.applicationElement(request.number<int>("PID").value_or(0));
        // The error is derived from the element itself: an empty one means InvalidElement. Its
        // number is sent in both cases.
        PlistDictionary r = reply(e ? AXError::Success : AXError::InvalidElement);
        r.set("Element", Plist::integer(static_cast<std::int64_t>(e.id)));
        return r;
    }
    if (op == "attribute" && attribute) {
        platform::ax::Value v;
        AXError e = tree.copyAttributeValue(element, *attribute, v);
        PlistDictionary r = reply(e);
        // The value is encoded only on success, so a client must look at the status before it
        // expects "Value".
        if (e == AXError::Success)
            r.set("Value", wire::encodeValue(v));
        return r;
    }
    if (op == "attributes" && request.array("Attributes")) {
        std::vector<std::string> wanted;
        for (const Plist& a : *request.array("Attributes")) {
            // One entry that is not a string refuses the whole request before the tree is read.
            if (!a.asString())
                return reply(AXError::IllegalArgument);
            wanted.push_back(*a.asString());
        }
        std::vector<platform::ax::Value> values;
        AXError e = tree.copyMultipleAttributeValues(element, wanted, values);
        PlistDictionary r = reply(e);
        PlistArray encoded;
        // Whatever values the tree returned are sent, also beside an error status.
        for (const auto& v : values)
            encoded.push_back(wire::encodeValue(v));
        r.set("Values", Plist(std::move(encoded)));
        return r;
    }
    if (op == "attributeNames" || op == "actionNames") {
        std::vector<std::string> list;
        AXError e = op == "attributeNames" ? tree.copyAttributeNames(element, list) : tree.copyActionNames(element, list);
        PlistDictionary r = reply(e);
        r.set("Names", names(list));
        return r;
    }
    if (op == "setAttribute" && attribute) {
        const Plist* v = request.find("Value");
        auto value = v ? wire::decodeValue(*v) : std::nullopt;
        // A missing value and one that cannot be decoded give the same IllegalArgument, and the
        // tree is left alone.
        return reply(value ? tree.setAttributeValue(element, *attribute, *value) : AXError::IllegalArgument);
    }
    if (op == "pid") {
        int pid = 0;
        AXError e = tree.processIdOfElement(element, pid);
        PlistDictionary r = reply(e);
        if (e == AXError::Success)
            r.set("PID", Plist::integer(pid));
        return r;
    }
    if (op == "perform" && request.string("Action"))
        return reply(tree.performAction(element, *request.string("Action")));
    if (op == "elementAt") {
        auto point = wire::decodePoint(request.find("Point"));
        if (!point)
            return reply(AXError::IllegalArgument);
        Element found;
        AXError e = tree.copyElementAtPosition(element, *point, found);
        PlistDictionary r = reply(e);
        // Sent even when nothing was found, so the number means something only with a success
        // status.
        r.set("Element", Plist::integer(static_cast<std::int64_t>(found.id)));
        return r;
    }
    return reply(kBadRequest);
}

// How the command line names an element: "#N" (an element number),
// "title:TEXT" (the first element with that title) or an accessibility
// identifier.
Element FakeDeskServer::Impl::resolveTarget(const std::string& target) const
{
    // "#12" is element 12. The number is not checked against the tree here, and "#" without digits
    // gives 0, so callers must cope with an element that does not exist.
    if (target.starts_with("#"))
        return Element { std::strtoull(target.c_str() + 1, nullptr, 10) };
    if (target.starts_with("title:"))
        return tree.findByAttribute("AXTitle", target.substr(6));
    return tree.findByAttribute("AXIdentifier", target);
}

// Changes from the command line; setAttribute and move name their elements
// by "Target" (and "Parent").
PlistDictionary FakeDeskServer::Impl::handleControl(const std::string& op, const PlistDictionary& request)
{
    namespace wire = platform::fakedesk;
    if (op == "reads") {
        PlistDictionary r = reply(0);
        // The count is sent as a single line of text, so the command line prints it with the same
        // loop as the lines of "events".
        r.set("Lines", names({ std::to_string(tree.attributeReads()) }));
        return r;
    }
    if (op == "move") {
        const std::string* target = request.string("Target");
        const std::string* parent = request.string("Parent");
        // Both names must be present before either is resolved; after that the tree decides
        // whether the move is possible.
        bool moved = target && parent && tree.move(resolveTarget(*target), resolveTarget(*parent));
        return reply(moved ? 0 : kBadRequest);
    }
    if (op == "setFront") {
        const std::string* id = request.string("BundleID");
        return reply(id && desktop.activate(*id) ? 0 : kBadRequest);
    }
    if (op == "setPointer") {
        auto p = wire::decodePoint(request.find("Point"));
        if (!p)
            return reply(kBadRequest);
        desktop.setPointer(*p);
        return reply(0);
    }
    // A client's setAttribute carries an element number; the command line's a target.
    const std::string* target = request.string("Target");
    // Back to the accessibility path, which takes the element from its number. It handles
    // "setAttribute" itself and does not return here, so the two cannot call each other endlessly.
    if (!target)
        return handleAccessibility(op, request);
    const std::string* attribute = request.string("Attribute");
    const Plist* v = request.find("Value");
    auto value = v ? wire::decodeValue(*v) : std::nullopt;
    Element element = resolveTarget(*target);
    // Everything is checked before the change, so a refused request leaves the tree as it was.
    // contains catches both an unknown "#N" and a search without a result.
    if (!tree.contains(element) || !attribute || !value)
        return reply(kBadRequest);
    tree.set(element, *attribute, *value);
    return reply(0);
}

// Applies the fixture piece by piece. An error returns at once and leaves the earlier pieces in
// place, so a server whose load failed holds a partial desktop.
platform::Expected<bool> FakeDeskServer::Impl::load(const PlistDictionary& fixture)
{
    namespace wire = platform::fakedesk;
    tree.setTrusted(fixture.boolean("Trusted").value_or(true));
    if (const Plist* p = fixture.find("Pointer")) {
        auto point = wire::decodePoint(p);
        if (!point)
            return platform::Error { "Pointer is no \"{x, y}\" point" };
        desktop.setPointer(*point);
    }
    if (const PlistArray* screens = fixture.array("Screens")) {
        std::vector<platform::Rect> frames;
        for (const Plist& s : *screens) {
            auto r = wire::decodeRect(s);
            if (!r)
                return platform::Error { "a screen needs Origin and Size as \"{x, y}\"" };
            // Collected first and handed over together, so one bad rectangle leaves the desktop's
            // screens unchanged.
            frames.push_back(*r);
        }
        desktop.setScreens(std::move(frames));
    }
    const PlistArray* apps = fixture.array("Applications");
    // Applications without a positive PID are numbered from here in fixture order: two of them get
    // 1000 and 1001. One that brings its own PID does not use up a number.
    int nextPid = 1000;
    // Without "Applications" the loop runs over an empty array. The conditional yields a temporary
    // array that lives as long as the loop, which keeps the pointer d valid.
    for (const Plist& a : apps ? *apps : PlistArray {}) {
        const PlistDictionary* d = a.asDictionary();
        if (!d || !d->string("BundleID"))
            return platform::Error { "every application needs a BundleID" };
        auto app = wire::decodeApplication(a);
        if (app->pid <= 0)
            app->pid = nextPid++;
        if (app->name.empty())
            app->name = app->bundleIdentifier;
        desktop.addApplication(*app);
        // The windows hang below the application's element, found by the PID, which is why the PID
        // must be settled before this point.
        Element element = tree.applicationElement(app->pid);
        for (const Plist& w : d->array("Windows") ? *d->array("Windows") : PlistArray {}) {
            if (!w.asDictionary())
                return platform::Error { "a window must be a dictionary" };
            tree.addFromPlist(element, "AXWindows", *w.asDictionary());
        }
    }
    // Comes last because activate looks for the bundle identifier among the applications added
    // above.
    if (const std::string* front = fixture.string("Front")) {
        if (!desktop.activate(*front))
            return platform::Error { "Front names no application: " + *front };
    }
    return true;
}

FakeDeskServer::FakeDeskServer(platform::RunLoop& loop) : impl_(std::make_unique<Impl>(loop)) {}

// Defined here, where Impl is complete; unique_ptr cannot delete it from the header's forward
// declaration.
FakeDeskServer::~FakeDeskServer() = default;

platform::Expected<bool> FakeDeskServer::load(const PlistDictionary& fixture) { return impl_->load(fixture); }

// Accepts clients through the run loop and does not block. On failure the previous listener, if
// there was one, stays in place.
platform::Expected<bool> FakeDeskServer::listen(const std::string& socketPath)
{
    auto listener = platform::ipc::LocalListener::listen(
        socketPath, impl_->loop, platform::RunLoopMode::Default,
        [this](std::unique_ptr<platform::ipc::LocalConnection> c) { impl_->accept(std::move(c)); });
    if (!listener)
        return platform::Error { listener.error() };
    impl_->listener = std::move(listener.value());
    return true;
}

} // namespace fakedesk
