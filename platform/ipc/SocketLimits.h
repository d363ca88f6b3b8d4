// SocketLimits: what one peer may cost a process that serves local sockets
// (LocalSocket.h), so that no client can stall a server or grow it without
// bound. Connections accepted by a LocalListener keep every limit here;
// connections made with LocalConnection::connect() keep the frame cap and
// the per-pass bounds.
#pragma once

#include <cstddef>

namespace platform::ipc {

// Largest frame payload. A peer that announces more is disconnected.
inline constexpr std::size_t kMaxFrameBytes = std::size_t(64) << 20;

// Replies and other frames queued for one served peer. While more than this
// waits, the server reads no further requests from that peer (backpressure)
// and senders of unsolicited data (MIDI packet lists) leave it out.
inline constexpr std::size_t kSendQueueBytes = std::size_t(4) << 20;
// A served peer whose queue would grow past this is disconnected. An empty
// queue always takes one frame, so a single reply of up to kMaxFrameBytes
// still goes out.
inline constexpr std::size_t kSendQueueHardCapBytes = std::size_t(16) << 20;

// Complete frames handed on from one connection in one pass of its run
// loop, and bytes read from it in one pass: the rest waits for the next
// pass, so every other peer is served in between.
inline constexpr std::size_t kFramesPerPass = 16;
inline constexpr std::size_t kReadBytesPerPass = std::size_t(4) << 20;

// A frame longer than this is large. The large frames that a process's
// served connections hold (partial, or complete and not yet handed on) share
// one budget; the connection whose frame would pass it is disconnected.
inline constexpr std::size_t kLargeFrameBytes = std::size_t(1) << 20;
inline constexpr std::size_t kLargeFrameBudgetBytes = std::size_t(128) << 20;
// A served peer that holds a large partial frame and completes nothing for
// this long is disconnected.
inline constexpr double kStalledFrameSeconds = 10.0;

// A connection's read buffer is kept for the next frames up to this size;
// a larger one is freed once its frames are taken.
inline constexpr std::size_t kRetainedReadBufferBytes = std::size_t(2) << 20;

} // namespace platform::ipc
