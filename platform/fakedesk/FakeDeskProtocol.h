// The fake desktop's wire form: each frame on the local socket is one XML
// property-list dictionary. A request names its operation under "Op"; the
// reply carries "Status" (0, an accessibility error, or kBadRequest) and
// its results. After a "subscribe" request the server pushes
// {"Event": "activated", "Application": ...} frames on that connection.
//
// Values travel in these forms: applications {Signature, BundleID, PID,
// Name}; windows {ID, Title, Position, Size, Main}; rectangles {Origin,
// Size}; points and sizes as "{x, y}" strings; posted events {Kind, ...};
// accessibility values {T: type, V: value}.
//
// Decoding is strict about shapes and forgiving about nothing else: a frame
// from the socket may be anything, and a value that does not decode is
// absent.
#pragma once

#include "platform/accessibility/Accessibility.h"
#include "platform/base/Expected.h"
#include "platform/desktop/Desktop.h"
#include "platform/events/EventPoster.h"
#include "platform/plist/Plist.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::fakedesk {

inline constexpr std::int64_t kBadRequest = -1;

Plist encodeApplication(const desktop::Application& app);
std::optional<desktop::Application> decodeApplication(const Plist& p);
Plist encodeWindow(const desktop::WindowInfo& w);
std::optional<desktop::WindowInfo> decodeWindow(const Plist& p);
Plist encodeRect(const Rect& r);
std::optional<Rect> decodeRect(const Plist& p);
Plist encodePoint(Point p);
std::optional<Point> decodePoint(const Plist* p);
Plist encodeEvent(const events::PostedEvent& e);
std::optional<events::PostedEvent> decodeEvent(const Plist& p);
Plist encodeValue(const ax::Value& v);
std::optional<ax::Value> decodeValue(const Plist& p);

std::vector<std::uint8_t> toFrame(const PlistDictionary& message);
std::optional<PlistDictionary> fromFrame(std::span<const std::uint8_t> frame);

// A socket path with a '/' stays as it is; a bare name is a socket in the
// per-user runtime folder's "fakedesk" folder (private, owner-checked).
Expected<std::string> resolveSocketPath(const std::string& nameOrPath);

// A blocking request channel to a vyr7k-fakedesk. Each request waits at most
// kTimeout for its reply; a failed connection is made again on the next
// request.
class FakeDeskClient {
public:
    static constexpr double kTimeout = 2.0;

    // `socketPath` as resolveSocketPath() reads it.
    explicit FakeDeskClient(const std::string& socketPath);
    ~FakeDeskClient();
    FakeDeskClient(const FakeDeskClient&) = delete;
    FakeDeskClient& operator=(const FakeDeskClient&) = delete;

    // The reply, or nothing when the fake desktop cannot be reached.
    std::optional<PlistDictionary> request(PlistDictionary message);
    const std::string& socketPath() const { return path_; }

private:
    struct Impl;
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

// Request helpers: {"Op": op} and the status of a reply.
PlistDictionary makeRequest(const char* op);
std::int64_t statusOf(const std::optional<PlistDictionary>& reply);

} // namespace platform::fakedesk
