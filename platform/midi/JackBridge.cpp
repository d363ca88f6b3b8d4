#include "platform/midi/JackBridge.h"

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/midi/JackEventRing.h"
#include "platform/midi/JackMidiStream.h"
#include "platform/midi/JackPortNames.h"
#include "platform/midi/JackTime.h"
#include "platform/midi/MidiServer.h"
#include "platform/runloop/RunLoop.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace platform::midi {

namespace {

constexpr const char* kClientName = "VYR7k";
constexpr std::size_t kMaxPorts = 256;
// Each way: far more than the 32 KiB a port's buffer holds in one cycle,
// and room for the longest packet a driver can send.
constexpr std::size_t kRingBytes = std::size_t(1) << 18;
constexpr double kRetrySeconds = 1.0;
constexpr double kReportSeconds = 1.0;
// How long the loop waits for the thread that reported a stop to end before
// it closes the client all the same (a JACK library whose reporting thread
// lives on).
constexpr double kReporterPatience = 5.0;
// A freed slot waits this many cycles before it takes another port, so that
// a cycle that read the old port is over before the slot changes meaning.
constexpr std::uint64_t kSlotReuseCycles = 2;

void quiet(const char*) {}

// One port as the process callback sees it. The loop sets generation and
// direction, then publishes the port with a release store; a freed slot is
// not reused until kSlotReuseCycles have passed.
struct Slot {
    std::atomic<jack_port_t*> port { nullptr };
    std::atomic<std::uint16_t> generation { 0 };
    std::atomic<bool> isInput { false };
    // Process callback only, valid for the current cycle:
    void* buffer = nullptr;
    std::uint32_t lastOffset = 0; // of the last event written to an output
    std::size_t emptyRoom = 0;    // the largest event an empty buffer of the port holds
};

// What the thread that reported a stop tells the loop when it ends. One per
// attachment, shared with that thread, so that a thread that outlives its
// client (or the bridge) writes to nothing that has gone.
struct StopReport {
    std::atomic<bool> reporterEnded { false };
    int wakeFd = -1; // a duplicate of the bridge's wake descriptor, closed with the last owner

    explicit StopReport(int fd) : wakeFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) {}
    ~StopReport()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
    StopReport(const StopReport&) = delete;
    StopReport& operator=(const StopReport&) = delete;
};

// Everything that the process callback touches.
struct RealTime {
    jack_client_t* client = nullptr; // set before activation, cleared after close
    std::array<Slot, kMaxPorts> slots;
    JackEventRing fromHosts { kRingBytes };
    JackEventRing toHosts { kRingBytes };
    std::size_t frontSent = 0; // bytes of toHosts' oldest record already written (a message split over cycles)
    std::atomic<bool> serverGone { false };
    std::shared_ptr<StopReport> stopReport; // set before activation, replaced after close
    std::atomic<std::uint64_t> cycles { 0 };
    int wakeFd = -1;

    void wake() const
    {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }
};

JackCycle currentCycle(jack_client_t* client, jack_nframes_t frames)
{
    jack_nframes_t firstFrame = 0;
    jack_time_t startUs = 0, nextUs = 0;
    float periodUs = 0;
    if (jack_get_cycle_times(client, &firstFrame, &startUs, &nextUs, &periodUs) != 0)
        return { 0, 0, frames };
    return { startUs, nextUs, frames };
}

// Queues the events of one input port; true when any was queued.
bool readInput(RealTime& rt, std::uint16_t index, const Slot& slot, const JackCycle& cycle)
{
    const std::uint16_t generation = slot.generation.load(std::memory_order_relaxed);
    const jack_nframes_t count = jack_midi_get_event_count(slot.buffer);
    bool queued = false;
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, slot.buffer, i) != 0 || event.size == 0)
            continue;
        const JackEventHeader header { index, generation, 0, timeOfFrame(event.time, cycle) };
        queued |= rt.fromHosts.push(header, { event.buffer, event.size });
    }
    return queued;
}

// Writes what the loop queued for the output ports, oldest first. A message
// that does not fit its port's buffer waits for the next cycle, and so does
// everything after it, so that order holds; only a message longer than an
// empty buffer holds is split over cycles.
void writeOutputs(RealTime& rt, const JackCycle& cycle)
{
    while (const std::optional<JackEventHeader> header = rt.toHosts.front()) {
        Slot* slot = header->port < kMaxPorts ? &rt.slots[header->port] : nullptr;
        if (!slot || !slot->buffer || slot->isInput.load(std::memory_order_relaxed)
            || slot->generation.load(std::memory_order_relaxed) != header->generation || header->size == 0) {
            rt.toHosts.pop(); // its port went
            rt.frontSent = 0;
            continue;
        }
        const std::size_t left = header->size - rt.frontSent;
        const std::size_t room = jack_midi_max_event_size(slot->buffer);
        const std::size_t chunk = left <= room ? left : (left > slot->emptyRoom ? room : 0);
        if (chunk == 0)
            return;
        const std::uint32_t offset = std::max(frameOffsetInCycle(header->timeUs, cycle), slot->lastOffset);
        jack_midi_data_t* out = jack_midi_event_reserve(slot->buffer, offset, chunk);
        if (!out)
            return;
        rt.toHosts.copyFront(rt.frontSent, { out, chunk });
        slot->lastOffset = offset;
        rt.frontSent += chunk;
        if (rt.frontSent < header->size)
            return; // the rest goes in the next cycle
        rt.toHosts.pop();
        rt.frontSent = 0;
    }
}

// The process callback: no allocation, no lock, no log.
int process(jack_nframes_t frames, void* arg)
{
    RealTime& rt = *static_cast<RealTime*>(arg);
    const JackCycle cycle = currentCycle(rt.client, frames);
    bool queued = false;
    for (std::size_t i = 0; i < kMaxPorts; ++i) {
        Slot& slot = rt.slots[i];
        jack_port_t* port = slot.port.load(std::memory_order_acquire);
        slot.buffer = port ? jack_port_get_buffer(port, frames) : nullptr;
        if (!slot.buffer)
            continue;
        if (slot.isInput.load(std::memory_order_relaxed)) {
            queued |= readInput(rt, std::uint16_t(i), slot, cycle);
        } else {
            jack_midi_clear_buffer(slot.buffer);
            slot.lastOffset = 0;
            slot.emptyRoom = jack_midi_max_event_size(slot.buffer);
        }
    }
    writeOutputs(rt, cycle);
    rt.cycles.fetch_add(1, std::memory_order_release);
    if (queued)
        rt.wake();
    return 0;
}

// libjack's notification thread reports a stopping server first and then
// goes on handling the server's last notifications until its socket closes.
// jack_client_close cancels that thread wherever it is, and cancelled while
// it holds libjack's lock of the process's clients it leaves the lock taken:
// the close then waits for it forever. So the loop closes the client of a
// stopped server only once the thread that reported the stop has ended,
// which this thread-local notice tells it from the thread's exit.
struct EndOfThreadNotice {
    std::shared_ptr<StopReport> report;
    ~EndOfThreadNotice()
    {
        if (!report)
            return;
        report->reporterEnded.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        (void)!::write(report->wakeFd, &one, sizeof one);
    }
};
thread_local EndOfThreadNotice endOfThreadNotice;

// From one of JACK's threads when the server stops or drops the client:
// the notification thread (as the server begins to stop, and again when its
// socket closes) or the process thread (when its wait for a cycle fails;
// the notification thread follows when its socket closes).
void serverStopped(RealTime& rt)
{
    rt.serverGone.store(true, std::memory_order_release);
    if (!pthread_equal(pthread_self(), jack_client_thread_id(rt.client)))
        endOfThreadNotice.report = rt.stopReport;
    rt.wake();
}

void serverStoppedWithInfo(jack_status_t, const char*, void* arg) { serverStopped(*static_cast<RealTime*>(arg)); }
// libjack calls this one when the call above has been made once already.
void serverStoppedAgain(void* arg) { serverStopped(*static_cast<RealTime*>(arg)); }

} // namespace

struct JackBridge::Impl {
    // Why the last attempt to attach failed, so that each reason is logged
    // once rather than every second.
    enum class Failure { None, NoServer, NameTaken, Other };

    struct Port {
        JackPortPlan plan;
        jack_port_t* port = nullptr;
        std::uint16_t generation = 0;
        JackMidiStream stream;
        std::unique_ptr<MidiServer::SourceConnection> tap; // output ports: the source's packet lists
    };

    Impl(MidiServer& s, RunLoop& l, Options o) : server(s), loop(l), options(std::move(o)) {}

    MidiServer& server;
    RunLoop& loop;
    Options options;
    RealTime rt;
    std::array<std::unique_ptr<Port>, kMaxPorts> ports;
    std::array<std::uint64_t, kMaxPorts> reusableAt {}; // cycle from which a freed slot may be reused
    Failure lastFailure = Failure::None;
    std::vector<std::uint8_t> eventBytes;
    std::unique_ptr<FdWatch> wakeWatch;
    std::unique_ptr<Timer> retryTimer;
    std::unique_ptr<Timer> reportTimer;
    std::unique_ptr<Timer> syncTimer;
    std::unique_ptr<Timer> reporterTimer;
    std::unique_ptr<MidiServer::SetupObserver> setupObserver;

    const char* serverName() const { return options.serverName.c_str(); }

    bool isOffline(MidiEndpointRef endpoint) const
    {
        std::int64_t offline = 0;
        return server.integerProperty(endpoint, kMidiPropertyOffline, offline) == kMidiNoError && offline != 0;
    }

    // --- Attaching and detaching --------------------------------------------

    void tryAttach()
    {
        jack_status_t status {};
        jack_client_t* client = jack_client_open(
            kClientName, jack_options_t(JackNoStartServer | JackUseExactName | JackServerName), &status, serverName());
        if (!client) {
            failed((status & JackNameNotUnique) ? Failure::NameTaken
                   : (status & JackServerFailed)  ? Failure::NoServer
                                                  : Failure::Other,
                   status);
            return;
        }
        rt.client = client;
        rt.stopReport = std::make_shared<StopReport>(rt.wakeFd);
        jack_on_info_shutdown(client, serverStoppedWithInfo, &rt);
        jack_on_shutdown(client, serverStoppedAgain, &rt);
        if (jack_set_process_callback(client, process, &rt) != 0 || jack_activate(client) != 0) {
            closeClient();
            failed(Failure::Other, status);
            return;
        }
        retryTimer.reset();
        lastFailure = Failure::None;
        log::error("JACK: attached to server \"%s\" as client \"%s\"", serverName(), kClientName);
        reportTimer = loop.addTimer(absoluteTime() + kReportSeconds, kReportSeconds, [this] { reportDrops(); });
        syncPorts();
    }

    void failed(Failure failure, jack_status_t status)
    {
        if (failure != lastFailure) {
            if (failure == Failure::NoServer)
                log::error("JACK: no server \"%s\" to attach to; trying again every second", serverName());
            else if (failure == Failure::NameTaken)
                log::error("JACK: the client name \"%s\" is taken on server \"%s\"; trying again every second",
                           kClientName, serverName());
            else
                log::error("JACK: cannot attach to server \"%s\" (status 0x%x); trying again every second",
                           serverName(), unsigned(status));
        }
        lastFailure = failure;
        if (!retryTimer)
            retryTimer = loop.addTimer(absoluteTime() + kRetrySeconds, kRetrySeconds, [this] { tryAttach(); });
    }

    // Closes the client (its process callback has stopped when this returns)
    // and forgets every port with it.
    void closeClient()
    {
        jack_client_close(rt.client);
        rt.client = nullptr;
        for (std::size_t i = 0; i < kMaxPorts; ++i) {
            rt.slots[i].port.store(nullptr, std::memory_order_relaxed);
            rt.slots[i].buffer = nullptr;
            ports[i].reset();
        }
        reusableAt.fill(0);
        rt.fromHosts.reset();
        rt.toHosts.reset();
        rt.frontSent = 0;
        rt.cycles.store(0);
        rt.serverGone.store(false);
        rt.stopReport.reset();
    }

    void serverWentAway()
    {
        reportDrops();
        reportTimer.reset();
        syncTimer.reset();
        reporterTimer.reset();
        closeClient();
        log::error("JACK: server \"%s\" stopped; trying again every second", serverName());
        lastFailure = Failure::NoServer;
        retryTimer = loop.addTimer(absoluteTime() + kRetrySeconds, kRetrySeconds, [this] { tryAttach(); });
    }

    // --- Ports ----------------------------------------------------------------

    void scheduleSync()
    {
        if (rt.client && !syncTimer)
            syncTimer = loop.addTimer(absoluteTime(), 0, [this] { syncPorts(); });
    }

    // Makes the ports match the setup: those no longer wanted go first, so
    // that their names are free for the new ones.
    void syncPorts()
    {
        syncTimer.reset();
        if (!rt.client)
            return;
        const std::vector<JackPortPlan> wanted = jackPortsForSetup(server.setup());
        for (std::size_t i = 0; i < kMaxPorts; ++i)
            if (ports[i] && std::find(wanted.begin(), wanted.end(), ports[i]->plan) == wanted.end())
                removePort(i);
        for (const JackPortPlan& plan : wanted)
            if (std::none_of(ports.begin(), ports.end(), [&](const auto& p) { return p && p->plan == plan; }))
                addPort(plan);
    }

    void removePort(std::size_t i)
    {
        rt.slots[i].port.store(nullptr, std::memory_order_release);
        jack_port_unregister(rt.client, ports[i]->port);
        ports[i].reset();
        reusableAt[i] = rt.cycles.load(std::memory_order_acquire) + kSlotReuseCycles;
    }

    std::optional<std::size_t> freeSlot() const
    {
        const std::uint64_t now = rt.cycles.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < kMaxPorts; ++i)
            if (!ports[i] && now >= reusableAt[i])
                return i;
        return std::nullopt;
    }

    void addPort(const JackPortPlan& plan)
    {
        const std::optional<std::size_t> i = freeSlot();
        jack_port_t* handle = i ? jack_port_register(rt.client, plan.name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                                     plan.isInput ? JackPortIsInput : JackPortIsOutput, 0)
                                : nullptr;
        if (!handle) {
            log::error("JACK: cannot register the port \"%s\"", plan.name.c_str());
            return;
        }
        Slot& slot = rt.slots[*i];
        auto port = std::make_unique<Port>();
        port->plan = plan;
        port->port = handle;
        port->generation = std::uint16_t(slot.generation.load(std::memory_order_relaxed) + 1);
        if (!plan.isInput) {
            const std::size_t index = *i;
            port->tap = server.connectSource(plan.endpoint,
                                             [this, index](MidiEndpointRef, const MidiPacketList& list) { queueToHosts(index, list); });
        }
        slot.generation.store(port->generation, std::memory_order_relaxed);
        slot.isInput.store(plan.isInput, std::memory_order_relaxed);
        ports[*i] = std::move(port);
        slot.port.store(handle, std::memory_order_release);
    }

    // --- Traffic --------------------------------------------------------------

    // A driver's packet list from the source of output port `index`.
    void queueToHosts(std::size_t index, const MidiPacketList& list)
    {
        Port* port = ports[index].get();
        if (!port || isOffline(port->plan.endpoint))
            return;
        const std::uint64_t jackNow = jack_get_time();
        const std::uint64_t hostNow = hostTimeNs();
        port->stream.eventsFromPacketList(list, [&](std::uint64_t timeStamp, std::span<const std::uint8_t> message) {
            const JackEventHeader header { std::uint16_t(index), port->generation, 0,
                                           jackTimeFromHostTime(timeStamp, hostNow, jackNow) };
            (void)rt.toHosts.push(header, message); // a full ring counts the drop
        });
    }

    void onWake()
    {
        std::uint64_t count = 0;
        (void)!::read(rt.wakeFd, &count, sizeof count);
        if (rt.serverGone.load(std::memory_order_acquire)) {
            if (rt.stopReport->reporterEnded.load(std::memory_order_acquire))
                serverWentAway();
            else if (!reporterTimer) // the reporting thread wakes the loop once more when it ends
                reporterTimer = loop.addTimer(absoluteTime() + kReporterPatience, 0, [this] { serverWentAway(); });
            return;
        }
        deliverFromHosts();
    }

    // Hands what hosts wrote to the drivers, one packet list per JACK event.
    // One pass takes at most a ring's worth, so a flood cannot hold the loop.
    void deliverFromHosts()
    {
        const std::uint64_t jackNow = jack_get_time();
        const std::uint64_t hostNow = hostTimeNs();
        std::size_t taken = 0;
        while (const std::optional<JackEventHeader> header = rt.fromHosts.front()) {
            if (taken >= kRingBytes) {
                rt.wake(); // the rest in the next pass
                return;
            }
            taken += sizeof(JackEventHeader) + header->size;
            eventBytes.resize(header->size);
            rt.fromHosts.copyFront(0, eventBytes);
            rt.fromHosts.pop();
            Port* port = header->port < kMaxPorts ? ports[header->port].get() : nullptr;
            if (!port || port->generation != header->generation || !port->plan.isInput || isOffline(port->plan.endpoint))
                continue;
            MidiPacketList list = port->stream.packetListFromEvent(eventBytes, hostTimeFromJackTime(header->timeUs, jackNow, hostNow));
            if (!list.empty())
                (void)server.sendToDestination(port->plan.endpoint, list);
        }
    }

    void reportDrops()
    {
        const std::uint64_t toDrivers = rt.fromHosts.takeDrops();
        const std::uint64_t toHosts = rt.toHosts.takeDrops();
        if (toDrivers || toHosts)
            log::error("JACK: dropped %llu MIDI messages to drivers and %llu to host applications: the bridge's ring was full",
                       static_cast<unsigned long long>(toDrivers), static_cast<unsigned long long>(toHosts));
    }
};

std::string JackBridge::defaultServerName()
{
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

JackBridge::JackBridge(MidiServer& server, RunLoop& loop, Options options)
    : impl_(std::make_unique<Impl>(server, loop, std::move(options)))
{
    // libjack reports every failed attempt on standard error; the bridge
    // logs what matters itself.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    Impl& d = *impl_;
    d.rt.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    d.wakeWatch = loop.watchFd(d.rt.wakeFd, [&d] { d.onWake(); }, {});
    d.setupObserver = server.observeSetup([&d] { d.scheduleSync(); });
    d.tryAttach();
}

JackBridge::~JackBridge()
{
    Impl& d = *impl_;
    if (d.rt.client)
        d.closeClient();
    d.wakeWatch.reset();
    if (d.rt.wakeFd >= 0)
        ::close(d.rt.wakeFd);
}

bool JackBridge::isAttached() const { return impl_->rt.client != nullptr; }

} // namespace platform::midi
