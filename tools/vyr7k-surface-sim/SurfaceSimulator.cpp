/*
 * Plays the device end of a TCP link that carries MIDI messages, for one peer at a time. Bytes
 * read from the peer go through the splitter to received, which logs each message and answers
 * identity requests; replies and scripted bytes share one outgoing buffer that flush empties as
 * the socket allows. Connecting, disconnecting and entering host mode call the observer after the
 * state has changed, so it can query the new state. The public methods forward to Impl, which owns
 * the sockets and their watches.
 */
#include "tools/vyr7k-surface-sim/SurfaceSimulator.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"
#include "platform/midi/MidiMessageSplitter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace surfacesim {

using platform::midi::MidiMessageSplitter;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Link commands of the main unit and the LCD-button panel.
const Bytes kIdentityRequest { 0xF0, 0x15, 0x25, 0x03, 0xF7 };
const Bytes kIdentityReply { 0xF0, 0x15, 0x25, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }; // firmware 1.00
const Bytes kHostMode { 0xF0, 0x15, 0x25, 0x02, 0x01, 0x01, 0x00, 0x00, 0xF7 };
const Bytes kPanelIdentityRequest { 0xF0, 0x15, 0x27, 0x08, 0xF7 };
// Like the main unit's reply it repeats the first four bytes of its request, but it is 12 bytes
// long instead of 11.
const Bytes kPanelIdentityReply { 0xF0, 0x15, 0x27, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 };

// Upper-case digit pairs with single spaces between them: the bytes 0xF0, 0x15 give "F0 15", and
// no bytes give an empty string.
std::string hex(std::span<const std::uint8_t> bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string endpointText(const sockaddr_in& a)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

} // namespace

// The splitter and the watches hold callbacks that capture this, so an Impl must stay at one
// address; the unique_ptr in the outer class sees to that.
struct SurfaceSimulator::Impl {
    platform::RunLoop& loop;
    // A working copy: openListener stores the bound port in it, and the setters change silent and
    // panel while running.
    Options options;
    std::FILE* log;
    double start = platform::absoluteTime();

    int listenFd = -1;
    std::unique_ptr<platform::FdWatch> listenWatch;
    int clientFd = -1;
    std::unique_ptr<platform::FdWatch> clientWatch;
    // Bytes accepted by send but not yet taken by the socket; closeClient empties it, so none of
    // them reach the next peer.
    Bytes outgoing;
    MidiMessageSplitter splitter { [this](const MidiMessageSplitter::Message& m) { received(m); } };
    bool hostMode = false;
    // Belongs to the simulator and not to a connection, unlike hostMode: it carries over to the
    // next peer.
    bool stalled = false;
    std::function<void()> observer;

    Impl(platform::RunLoop& l, Options o, std::FILE* f) : loop(l), options(o), log(f) {}

    ~Impl()
    {
        // Closes without a report, so destruction neither logs nor calls the observer.
        closeClient(false);
        closeListener();
    }

    void logLine(const std::string& text)
    {
        std::fprintf(log, "%.6f %s\n", platform::absoluteTime() - start, text.c_str());
        std::fflush(log);
    }

    void notify()
    {
        if (observer)
            observer();
    }

    bool openListener(std::string& error)
    {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        // Lets the port be bound again after a refuse while earlier connections on it still linger
        // in the kernel.
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(options.port);
        a.sin_addr.s_addr = htonl(options.address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
            // Read before close, which may overwrite errno.
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        // With port 0 the kernel picks a free port, and only getsockname tells which; port()
        // returns it from here on.
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        options.port = ntohs(a.sin_port); // later re-opens keep the same port
        listenFd = fd;
        listenWatch = loop.watchFd(fd, [this] { acceptClient(); }, {});
        return true;
    }

    // Stops new connections only; a connected peer stays connected.
    void closeListener()
    {
        listenWatch.reset();
        if (listenFd >= 0)
            ::close(listenFd);
        listenFd = -1;
    }

    void acceptClient()
    {
        sockaddr_in peer {};
        socklen_t len = sizeof peer;
        int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // A new peer replaces the current one. The observer then runs twice, first with no
        // connection and then, at the end, with the new one.
        closeClient(true);
        clientFd = fd;
        hostMode = false;
        // Starts afresh so that an unfinished message of the last peer is not joined to this one's
        // bytes. It is done here and not in closeClient, which can run inside the splitter's own
        // callback when a reply fails to send.
        splitter = MidiMessageSplitter([this](const MidiMessageSplitter::Message& m) { received(m); });
        clientWatch = loop.watchFd(fd, [this] { readClient(); }, [this] { flush(); });
        clientWatch->setReadEnabled(!stalled);
        logLine("connected " + endpointText(peer));
        notify();
    }

    // Does nothing without a client, so a repeated drop is neither logged nor reported. The watch
    // goes before the descriptor is closed, since the kernel may give the same number to the next
    // socket.
    void closeClient(bool report)
    {
        if (clientFd < 0)
            return;
        clientWatch.reset();
        ::close(clientFd);
        clientFd = -1;
        outgoing.clear();
        hostMode = false;
        if (report) {
            logLine("disconnected");
            notify();
        }
    }

    void readClient()
    {
        std::uint8_t buffer[16 * 1024];
        ssize_t n = ::read(clientFd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // Zero is the peer's orderly end of stream; errors other than the two above end the
        // connection as well.
        if (n <= 0) {
            closeClient(true);
            return;
        }
        splitter.feed(std::span(buffer, static_cast<std::size_t>(n)));
    }

    // Requests must match byte for byte; any other message is just logged. Silence holds back
    // identity replies but not the switch to host mode, and a repeated host-mode command does not
    // notify again.
    void received(const MidiMessageSplitter::Message& m)
    {
        logLine(hex(m));
        if (m == kIdentityRequest && !options.silent)
            send(kIdentityReply);
        else if (m == kPanelIdentityRequest && options.panel && !options.silent)
            send(kPanelIdentityReply);
        else if (m == kHostMode && !hostMode) {
            hostMode = true;
            notify();
        }
    }

    // True means queued, not delivered: it is returned even if flush then loses the connection.
    // Appending behind unsent bytes keeps messages whole and in order.
    bool send(std::span<const std::uint8_t> bytes)
    {
        if (clientFd < 0)
            return false;
        outgoing.insert(outgoing.end(), bytes.begin(), bytes.end());
        flush();
        return true;
    }

    void flush()
    {
        while (clientFd >= 0 && !outgoing.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
            // SIGPIPE that would end the process.
            ssize_t n = ::send(clientFd, outgoing.data(), outgoing.size(), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    // The rest stays queued, and the watch calls flush again once the socket can
                    // take more.
                    clientWatch->requestWritable();
                    return;
                }
                if (errno == EINTR)
                    continue;
                closeClient(true);
                return;
            }
            // A send may take only part: of 12 queued bytes with 5 sent, 7 move to the front for
            // the next round.
            outgoing.erase(outgoing.begin(), outgoing.begin() + n);
        }
    }
};

SurfaceSimulator::SurfaceSimulator(platform::RunLoop& loop, Options options, std::FILE* log)
    : impl_(std::make_unique<Impl>(loop, options, log))
{
}

SurfaceSimulator::~SurfaceSimulator() = default;

bool SurfaceSimulator::listen(std::string& error) { return impl_->openListener(error); }

std::uint16_t SurfaceSimulator::port() const { return impl_->options.port; }

bool SurfaceSimulator::send(std::span<const std::uint8_t> bytes) { return impl_->send(bytes); }

void SurfaceSimulator::dropConnection() { impl_->closeClient(true); }

bool SurfaceSimulator::setRefusing(bool refusing, std::string& error)
{
    if (refusing) {
        impl_->closeListener();
        return true;
    }
    // Accepting while already listening succeeds and changes nothing; otherwise the listener is
    // opened again on the stored port.
    return impl_->listenFd >= 0 || impl_->openListener(error);
}

// Works without a client too: acceptClient applies the stored flag to the next one. Sending is not
// affected.
void SurfaceSimulator::setStalled(bool stalled)
{
    impl_->stalled = stalled;
    if (impl_->clientWatch)
        impl_->clientWatch->setReadEnabled(!stalled);
}

void SurfaceSimulator::setSilent(bool silent) { impl_->options.silent = silent; }

void SurfaceSimulator::setPanelAnswers(bool answers) { impl_->options.panel = answers; }

bool SurfaceSimulator::isConnected() const { return impl_->clientFd >= 0; }

bool SurfaceSimulator::inHostMode() const { return impl_->hostMode; }

// Replaces any earlier observer and does not call the new one for the present state.
void SurfaceSimulator::setStateObserver(std::function<void()> observer) { impl_->observer = std::move(observer); }

void SurfaceSimulator::logLine(const std::string& text) { impl_->logLine(text); }

} // namespace surfacesim
