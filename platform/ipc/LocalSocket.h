// Local sockets: framed, per-user Unix stream sockets on a run loop.
//
// The system's processes of one user talk to each other through Unix stream
// sockets in the user's private runtime folder (RuntimeFolder.h). The
// message ports, the MIDI server's client socket and the fake desktop all use
// this one utility.
//
//   auto folder = ipc::privateRuntimeFolder("ports");      // ".../vyr7k/ports"
//   auto path = ipc::socketPath(*folder, "QNL_VYR7k");     // name encoded
//   auto listener = ipc::LocalListener::listen(*path, loop, RunLoopMode::Common,
//       [&](std::unique_ptr<ipc::LocalConnection> c) { ... keep c, schedule it ... });
//   auto conn = ipc::LocalConnection::connect(*path);     // from another process
//   conn.value()->sendFrame(bytes);
//
// Trust: every connection is checked with SO_PEERCRED on both ends. A listener
// closes a connection from another user at once, before its accept callback
// sees it; connect() refuses a listener that belongs to another user.
//
// Frames: a 4-byte length (least significant byte first) and the payload;
// at most kMaxFrameBytes (64 MiB). A peer that announces a larger frame is
// disconnected (onClosed with EMSGSIZE). Partial frames are buffered, so
// bytes may arrive cut anywhere. One pass of the run loop hands on at most
// kFramesPerPass frames of a connection, so one busy peer cannot keep the
// loop from its other sources.
//
// Limits of a server (SocketLimits.h): a connection that a listener accepted
// reads no further frames while more than kSendQueueBytes wait to be sent to
// its peer, and goes on once the peer has taken them (backpressure). It is
// disconnected, with one log line saying why, when its queue would pass
// kSendQueueHardCapBytes (sendFrame() false, onClosed with ENOBUFS), when a
// large frame of its peer would pass the budget that all the process's
// served connections share (onClosed with ENOBUFS), and when its peer holds a
// large partial frame and completes nothing for kStalledFrameSeconds
// (onClosed with ETIMEDOUT).
//
// Names: socketPath() encodes any name (four-character codes with '/', '.',
// NUL, non-ASCII bytes) into one file name of [A-Za-z0-9_-] and %XX escapes,
// so no name can leave the folder, and refuses a path longer than a Unix
// socket address holds (108 bytes with its NUL) instead of cutting it.
//
// Stale sockets: listen() on a path whose socket file nobody listens on any
// longer removes it and binds; a path with a live listener fails ("in use").
// Check and bind run under a lock on the folder, so two processes racing for
// one name cannot both win. A listener removes its socket file when it is
// destroyed, unless another listener has replaced it meanwhile.
//
// Threading and lifetime: an object belongs to the thread whose run loop it is
// scheduled on. Callbacks fire on that loop in the mode given. Destroying a
// connection or listener (also from inside its own callback) closes it and
// drops its callbacks; nothing fires afterwards. Writes never raise SIGPIPE.
#pragma once

#include "platform/base/Expected.h"
#include "platform/ipc/FrameReader.h"
#include "platform/ipc/SocketLimits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {
class RunLoop;
enum class RunLoopMode;
} // namespace platform

namespace platform::ipc {

// Longest socket path: sockaddr_un holds 108 bytes including the NUL.
inline constexpr std::size_t kMaxSocketPathBytes = 107;

// `name` as one file name: [A-Za-z0-9_-] kept, every other byte as %XX
// (upper-case hex). Distinct names give distinct file names.
std::string encodeSocketName(std::string_view name);

// folder + "/" + encodeSocketName(name); an error for an empty name or a
// path longer than kMaxSocketPathBytes.
Expected<std::string> socketPath(const std::string& folder, std::string_view name);

class LocalConnection {
public:
    struct Callbacks {
        // One complete frame's payload, in the order the peer sent them.
        std::function<void(std::vector<std::uint8_t> frame)> onFrame;
        // The connection is closed: 0 when the peer closed it, EMSGSIZE for an
        // oversize frame, ENOBUFS or ETIMEDOUT for a served peer past its
        // limits, otherwise the errno of the failed read or write.
        // The object stays valid (isOpen() false) until its owner drops it.
        std::function<void(int error)> onClosed;
    };

    // Result of the blocking calls below.
    enum class IoStatus {
        Ok,
        TimedOut, // the deadline passed (a write may have sent part of the frame)
        Closed,   // the peer closed the connection, or it was closed here
        TooLarge, // the frame exceeds kMaxFrameBytes
        Error,    // any other socket error
    };

    // Connects to the listener at `path`, waiting at most `timeoutSeconds`
    // when its backlog is full. Fails when nobody listens there or the
    // listener is another user's.
    static Expected<std::unique_ptr<LocalConnection>> connect(const std::string& path, double timeoutSeconds = 2.0);

    ~LocalConnection();
    LocalConnection(const LocalConnection&) = delete;
    LocalConnection& operator=(const LocalConnection&) = delete;

    // Starts delivering frames (and the end of the connection) on `loop` in
    // `mode`; frames already buffered are delivered on the loop's next pass.
    // Calling it again moves the connection to the new loop, mode and callbacks.
    void schedule(RunLoop& loop, RunLoopMode mode, Callbacks callbacks);
    // Stops delivery; bytes keep arriving in the socket and are read later.
    void unschedule();

    // Queues one frame and writes what the socket takes now; the rest goes out
    // from the run loop (needs schedule()). False when closed or too large,
    // and for a served peer whose queue it would take past the hard cap
    // (the connection is then closed).
    // The frame's payload is `payload` followed by `more`, gathered without
    // copying them together (a header and a large body).
    [[nodiscard]] bool sendFrame(std::span<const std::uint8_t> payload, std::span<const std::uint8_t> more = {});

    // Blocking forms, for synchronous requests: wait only on this socket,
    // with poll, until the absolute time `deadline` (platform::absoluteTime());
    // no run-loop callback runs meanwhile. The write first finishes bytes
    // queued by sendFrame() or by an earlier write that timed out part-way, so
    // frames are never torn: the rest of a frame cut off by a timeout is
    // written before anything else.
    [[nodiscard]] IoStatus writeFrameBefore(std::span<const std::uint8_t> payload, double deadline,
                                            std::span<const std::uint8_t> more = {});
    // Reads until the next complete frame (frames already buffered first).
    [[nodiscard]] IoStatus readFrameBefore(std::vector<std::uint8_t>& frame, double deadline);
    // The same, showing the frame inside the connection's read buffer
    // instead of copying it out: valid until the next call on the connection.
    [[nodiscard]] IoStatus readFrameInPlaceBefore(std::span<const std::uint8_t>& frame, double deadline);

    bool isOpen() const;
    // Bytes queued by sendFrame() that the peer has not taken yet (a sender
    // uses it to stop feeding a peer that does not read).
    std::size_t pendingBytes() const;
    // Closes the socket; no callback fires afterwards.
    void close();

    pid_t peerPid() const;
    uid_t peerUid() const;
    int fd() const; // -1 once closed

    struct Impl;

private:
    friend class LocalListener;
    explicit LocalConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class LocalListener {
public:
    using AcceptCallback = std::function<void(std::unique_ptr<LocalConnection> connection)>;

    // Binds and listens at `path` and accepts on `loop` in `mode`. Each
    // accepted connection of the caller's own user goes to `onAccept`,
    // unscheduled; the callback owns it. Fails when the path is live (another
    // listener answers there), is not a socket, or cannot be bound.
    static Expected<std::unique_ptr<LocalListener>> listen(const std::string& path, RunLoop& loop, RunLoopMode mode,
                                                           AcceptCallback onAccept);

    ~LocalListener();
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    const std::string& path() const;

    struct Impl;

private:
    explicit LocalListener(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::ipc
