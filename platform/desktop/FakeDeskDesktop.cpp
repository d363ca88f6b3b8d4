/*
 * Answers each desktop query with one request to the fake desk and decodes the reply. The queries
 * share client_, while an activation observation opens its own connection to the same socket path,
 * so events do not mix with replies. A missing reply, or one that does not decode, ends as an
 * empty result or false, so a caller cannot tell a lost desk from a desktop with nothing in it.
 */
#include "platform/desktop/FakeDeskDesktop.h"

#include "platform/fakedesk/FakeDeskProtocol.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/runloop/RunLoop.h"

namespace platform::desktop {

namespace {

using fakedesk::makeRequest;
using fakedesk::statusOf;

// Owns the subscribed connection and turns its frames into callbacks. The frame handler holds
// `this`, so the object must stay at one address; observeActivations() hands it out behind a
// unique_ptr.
class FakeDeskObservation final : public ActivationObservation {
public:
    FakeDeskObservation(std::unique_ptr<ipc::LocalConnection> connection, RunLoop& loop,
                        Desktop::ActivationCallback callback)
        : connection_(std::move(connection)), callback_(std::move(callback))
    {
        ipc::LocalConnection::Callbacks callbacks;
        callbacks.onFrame = [this](std::vector<std::uint8_t> frame) {
            auto message = fakedesk::fromFrame(frame);
            const std::string* event = message ? message->string("Event") : nullptr;
            // Frames that do not decode and events of other kinds are dropped.
            if (!event || *event != "activated")
                return;
            const Plist* app = message->find("Application");
            // An activation without an application still reaches the callback, as nullopt.
            callback_(app ? fakedesk::decodeApplication(*app) : std::nullopt);
        };
        // A closed connection ends the events without a word to the callback; nothing here
        // connects again.
        callbacks.onClosed = [](int) {};
        connection_->schedule(loop, RunLoopMode::Default, std::move(callbacks));
    }

private:
    std::unique_ptr<ipc::LocalConnection> connection_;
    Desktop::ActivationCallback callback_;
};

} // namespace

FakeDeskDesktop::FakeDeskDesktop(const std::string& socketPath)
    : client_(std::make_unique<fakedesk::FakeDeskClient>(socketPath))
{
}

FakeDeskDesktop::~FakeDeskDesktop() = default;

std::optional<Application> FakeDeskDesktop::frontApplication()
{
    auto reply = client_->request(makeRequest("front"));
    const Plist* app = reply ? reply->find("Application") : nullptr;
    return app ? fakedesk::decodeApplication(*app) : std::nullopt;
}

std::unique_ptr<ActivationObservation> FakeDeskDesktop::observeActivations(RunLoop& loop, ActivationCallback callback)
{
    auto connection = ipc::LocalConnection::connect(client_->socketPath());
    // On failure the caller gets a plain observation that delivers nothing, rather than null, and
    // is not told of the failure.
    if (!connection || !connection.value()->sendFrame(fakedesk::toFrame(makeRequest("subscribe"))))
        return std::make_unique<ActivationObservation>();
    return std::make_unique<FakeDeskObservation>(std::move(connection.value()), loop, std::move(callback));
}

std::vector<WindowInfo> FakeDeskDesktop::windowsOfApplication(int pid)
{
    auto request = makeRequest("windows");
    request.set("PID", Plist::integer(pid));
    auto reply = client_->request(std::move(request));
    std::vector<WindowInfo> out;
    if (const PlistArray* windows = reply ? reply->array("Windows") : nullptr) {
        for (const Plist& w : *windows) {
            // A window that does not decode is left out, and the rest keep the order of the reply.
            if (auto info = fakedesk::decodeWindow(w))
                out.push_back(std::move(*info));
        }
    }
    return out;
}

bool FakeDeskDesktop::makeWindowMain(int pid, std::uint64_t windowId)
{
    auto request = makeRequest("makeMain");
    request.set("PID", Plist::integer(pid));
    // The cast keeps all 64 bits: ids of 2^63 and above travel as negative numbers.
    request.set("ID", Plist::integer(static_cast<std::int64_t>(windowId)));
    return statusOf(client_->request(std::move(request))) == 0;
}

std::optional<Point> FakeDeskDesktop::pointerPosition()
{
    auto reply = client_->request(makeRequest("pointer"));
    return reply ? fakedesk::decodePoint(reply->find("Position")) : std::nullopt;
}

std::vector<Rect> FakeDeskDesktop::screenFrames()
{
    auto reply = client_->request(makeRequest("screens"));
    std::vector<Rect> out;
    if (const PlistArray* screens = reply ? reply->array("Screens") : nullptr) {
        for (const Plist& s : *screens) {
            if (auto r = fakedesk::decodeRect(s))
                out.push_back(*r);
        }
    }
    return out;
}

std::optional<Application> FakeDeskDesktop::applicationForPid(int pid)
{
    auto request = makeRequest("application");
    request.set("PID", Plist::integer(pid));
    auto reply = client_->request(std::move(request));
    const Plist* app = reply ? reply->find("Application") : nullptr;
    return app ? fakedesk::decodeApplication(*app) : std::nullopt;
}

std::optional<ApplicationWindow> FakeDeskDesktop::windowAtPoint(Point point)
{
    auto request = makeRequest("windowAt");
    request.set("Point", fakedesk::encodePoint(point));
    auto reply = client_->request(std::move(request));
    const Plist* window = reply ? reply->find("Window") : nullptr;
    auto info = window ? fakedesk::decodeWindow(*window) : std::nullopt;
    auto pid = reply ? reply->number<int>("PID") : std::nullopt;
    // The window counts only with a positive process id beside it, so no ApplicationWindow goes
    // out with the default 0.
    if (!info || !pid || *pid <= 0)
        return std::nullopt;
    return ApplicationWindow { *pid, std::move(*info) };
}

} // namespace platform::desktop
