/*
 * Routes MIDI between host applications and the surface through one current driver instance, which
 * the static functions look up on each call. Host packets enter SendIt, become surface bytes in
 * the I/O processor and leave through the subclass's Output; surface input goes from DoHandleInput
 * to the same processor. Records for hosts are split into timestamped packets by SendRecords,
 * either at once or after waiting in replyRing_, which DeferedResponseCallback empties.
 * CompleteStartup has to run first: until then there is no processor, so input is dropped and
 * SendIt fails, and no timer drains the ring.
 */
#include "driver/core/QNLMIDIDriverBase.h"

#include "driver/core/QNLMasterTimer.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/core/UMIDI.h"
#include "platform/base/CurrentInstance.h"
#include "platform/clock/Clock.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/midi/MidiServices.h"
#include "platform/power/PowerNotifier.h"
#include "platform/runloop/RunLoop.h"

#include <cstring>
#include <vector>

namespace {

using Current = platform::CurrentInstance<QNLMIDIDriverBase>;

// The reply timer fires when asked to (its fire date is moved to now); by
// itself it would fire again only after this long.
constexpr double kReplyTimerInterval = 1e11;

// Endpoint 0 of `kind` of entity `index` of the device; 0 when absent.
platform::midi::MidiEntityRef entityOf(platform::midi::MidiDeviceRef device, std::size_t index)
{
    return device != 0 && platform::midi::deviceGetNumberOfEntities(device) > index
        ? platform::midi::deviceGetEntity(device, index)
        : 0;
}

} // namespace

QNLMIDIDriverBase::QNLMIDIDriverBase() : masterTimer_(std::make_unique<QNLMasterTimer>(kMasterTimerPeriod))
{
    power_ = std::make_unique<platform::power::PowerNotifier>(
        platform::RunLoop::current(), platform::RunLoopMode::Common,
        [this](platform::power::PowerNotifier& notifier, platform::power::PowerMessage message,
               std::intptr_t argument) { SleepCallBack(notifier, message, argument); });
    std::strcpy(language_, "en");
}

QNLMIDIDriverBase::~QNLMIDIDriverBase()
{
    // The notifier and the reply timer hold callbacks that capture this, so they go first and
    // cannot call into a driver that is half torn down.
    power_.reset();
    replyTimer_.reset();
    if (ioProcessor_) {
        ioProcessor_->Stop();
        ioProcessor_.reset();
    }
    masterTimer_.reset();
    Current::release(this);
}

QNLMIDIDriverBase* QNLMIDIDriverBase::Driver()
{
    return Current::get();
}

void QNLMIDIDriverBase::SetDriver(QNLMIDIDriverBase* driver)
{
    Current::set(driver);
}

int QNLMIDIDriverBase::MIDIToHardware(const std::uint8_t* bytes, std::uint32_t count)
{
    return Current::get() ? Current::get()->Output(bytes, count) : -1;
}

void QNLMIDIDriverBase::MIDIToHost(const std::uint8_t* records, unsigned long length)
{
    if (Current::get())
        SendRecords(Current::get()->hostSource_, records, length);
}

void QNLMIDIDriverBase::MIDIToBackgroundApp(const std::uint8_t* records, unsigned long length)
{
    if (Current::get())
        SendRecords(Current::get()->privateSource_, records, length);
}

void QNLMIDIDriverBase::SendRecords(platform::midi::MidiEndpointRef source, const std::uint8_t* records,
                                    unsigned long length)
{
    if (records == nullptr)
        return;
    platform::midi::MidiPacketListBuilder builder(kHostPacketListBytes);
    unsigned long at = 0;
    while (at < length) {
        // Only the low four bits give the length. The loop condition keeps length - at - 1 from
        // wrapping below zero: with 4 bytes left a 3-byte message just fits, with 3 left only 2
        // follow the flag and the stream ends.
        const std::uint32_t count = UMIDI::GetLengthForFlag(records[at] & 0x0F);
        // A flag without bytes ends the stream; so does a record cut short.
        if (count == 0 || count > length - at - 1)
            break;
        const std::span<const std::uint8_t> message(records + at + 1, count);
        const std::uint64_t now = platform::hostTimeNs();
        if (!builder.add(now, message)) {
            // The list is full: send it and go on in a new one.
            platform::midi::received(source, builder.take());
            // The retry keeps the time taken before the flush. A message that even a new list
            // refuses ends the stream, and the records behind it are dropped too.
            if (!builder.add(now, message))
                break;
        }
        at += 1 + count;
    }
    // Messages gathered before a malformed record still go out.
    if (!builder.list().empty())
        platform::midi::received(source, builder.list());
}

void QNLMIDIDriverBase::DeferResponse(const std::uint8_t* bytes, unsigned long count, bool sendNow)
{
    if (!Current::get())
        return;
    // Bytes that are null, empty or too many for the ring are skipped without cancelling sendNow,
    // so a call with null bytes can serve purely to flush earlier replies.
    if (bytes != nullptr && count != 0 && count <= CCircularBuffer::kMaxQueued)
        (void)Current::get()->replyRing_.AddBytes(std::span(bytes, count)); // a full ring loses the reply
    // Before CompleteStartup there is no timer, and replies simply stay queued.
    if (sendNow && Current::get()->replyTimer_)
        Current::get()->replyTimer_->setNextFireDate(platform::absoluteTime());
}

void QNLMIDIDriverBase::DeferedResponseCallback()
{
    if (replyRing_.IsBusy() || replyRing_.IsEmpty())
        return;
    // The marks must be read before GetBytes, because Reset needs the positions from before the
    // read to put the records back.
    const std::uint32_t writeMark = replyRing_.GetBufferIn();
    const std::uint32_t readMark = replyRing_.GetBufferOut();
    std::vector<std::uint8_t> records(replyRing_.BytesRemaining());
    if (replyRing_.GetBytes(records) != records.size()) {
        // Fewer came out than were queued: keep them all for the next flush.
        replyRing_.Reset(writeMark, readMark);
        return;
    }
    // Replies queued by separate calls can be sent as one stream because every record carries its
    // own length.
    MIDIToHost(records.data(), records.size());
}

void QNLMIDIDriverBase::GetCurrentLanguage(char* buffer, std::uint32_t length)
{
    if (!Current::get() || buffer == nullptr || length == 0)
        return;
    // strncpy writes no NUL when the text fills the space, hence the explicit one below. A length
    // of 3 holds "en" whole; a length of 2 yields "e".
    std::strncpy(buffer, Current::get()->language_, length - 1);
    buffer[length - 1] = '\0';
}

std::unique_ptr<platform::Timer> QNLMIDIDriverBase::AddTimer(double fireDate, double interval,
                                                             std::function<void()> callback)
{
    return platform::midi::getDriverIORunLoop().addTimer(fireDate, interval, std::move(callback));
}

void QNLMIDIDriverBase::DoHandleInput(std::uint64_t, std::uint8_t* bytes, unsigned long count)
{
    if (ioProcessor_ && bytes != nullptr && count != 0)
        ioProcessor_->ProcessInput(bytes, std::uint32_t(count));
}

platform::midi::MidiStatus QNLMIDIDriverBase::SendIt(const platform::midi::MidiPacketList& packets, void*, void*)
{
    if (!ioProcessor_)
        return -1;
    // This buffer lives on the stack, so Output must finish with the bytes or copy them before it
    // returns.
    std::uint8_t buffer[kHostOutputBytes];
    const std::uint32_t count = ioProcessor_->PreprocessOutput(packets, buffer, kHostOutputBytes);
    if (count == 0)
        return -1;
    return Output(buffer, count);
}

bool QNLMIDIDriverBase::OkayToWrite()
{
    // Sleep masks okayToWrite_ without changing it, so the earlier answer returns on wake-up.
    return okayToWrite_ && !hostSleeping_;
}

bool QNLMIDIDriverBase::IsConnected()
{
    return connected_;
}

bool QNLMIDIDriverBase::IsHostSleeping()
{
    return hostSleeping_;
}

void QNLMIDIDriverBase::CompleteStartup()
{
    // MakeIOProcessor is virtual and would resolve to the base version during construction, so it
    // is called here. The driver takes ownership of the returned object and later deletes it.
    if (!ioProcessor_)
        ioProcessor_.reset(MakeIOProcessor());

    using namespace platform::midi;
    // (entity index, source field to set, reference constants of its destination)
    struct Binding {
        std::size_t entity;
        MidiEndpointRef QNLMIDIDriverBase::*source;
        // A plain number carried in a pointer-sized field; it must not be dereferenced.
        std::uintptr_t refCon1;
    };
    static constexpr Binding kBindings[] = {
        {1, &QNLMIDIDriverBase::hostSource_, 0},
        {0, &QNLMIDIDriverBase::privateSource_, 1},
    };
    for (const Binding& binding : kBindings) {
        const MidiEntityRef entity = entityOf(device_, binding.entity);
        // A missing entity or source stores 0 over the old value, so calling again after device_
        // changes leaves no stale endpoint behind.
        this->*binding.source = entity != 0 && entityGetNumberOfSources(entity) > 0 ? entityGetSource(entity, 0) : 0;
        if (entity != 0 && entityGetNumberOfDestinations(entity) > 0)
            endpointSetRefCons(entityGetDestination(entity, 0), reinterpret_cast<void*>(binding.refCon1), nullptr);
    }

    // First fire date in the past: it fires once at the next pass, finding
    // nothing, and then only when a reply asks for it.
    if (!replyTimer_)
        replyTimer_ = AddTimer(0, kReplyTimerInterval, [this] { DeferedResponseCallback(); });
}

QNL_IOProcessor* QNLMIDIDriverBase::MakeIOProcessor()
{
    return nullptr;
}

void QNLMIDIDriverBase::SleepCallBack(platform::power::PowerNotifier& notifier, platform::power::PowerMessage message,
                                      std::intptr_t argument)
{
    using platform::power::PowerMessage;
    switch (message) {
    // This is only a question, so writing stays allowed until sleep is certain.
    case PowerMessage::CanSystemSleep:
        notifier.allowPowerChange(argument);
        break;
    case PowerMessage::SystemWillSleep:
        // The flag is set before consent is given, so OkayToWrite already refuses when the system
        // is free to sleep.
        hostSleeping_ = true;
        notifier.allowPowerChange(argument);
        break;
    case PowerMessage::SystemHasPoweredOn:
        hostSleeping_ = false;
        break;
    // Writing stays blocked here; only SystemHasPoweredOn lifts it.
    case PowerMessage::SystemWillPowerOn:
        break;
    }
}
