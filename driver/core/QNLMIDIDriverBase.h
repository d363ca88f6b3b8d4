// QNLMIDIDriverBase: the generic half of the driver object.
//
// Everything that depends neither on how the surface is reached nor on which
// surface it is: the master timer, the I/O processor, system sleep and wake,
// the device's endpoints, host output on its way to the surface, surface
// input on its way to the I/O processor, MIDI to host applications through
// the public source, and replies to hosts that are queued and delivered from
// a timer on the driver I/O run loop rather than from inside the call that
// produced them. The static functions are the rest of the driver's way to
// the driver singleton.
//
// MIDI for hosts travels as flagged records: a flag byte whose low four bits
// say how many message bytes follow (UMIDI::GetLengthForFlag), then those
// bytes. A record stream ends at its last byte, at a flag that announces no
// bytes, or at a record whose bytes run past the end.
//
// Lifetime: the Ethernet driver (the concrete subclass) makes one and
// registers it as Driver(). The master timer and power notifications run on
// the run loop current at construction, the reply timer on the driver I/O
// run loop. No locks: every entry point runs on the MIDI server's one thread.
#pragma once

#include "ipc/CCircularBuffer.h"
#include "platform/midi/MidiTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Timer;
namespace midi {
class MidiPacketList;
}
namespace power {
class PowerNotifier;
enum class PowerMessage : std::uint32_t;
} // namespace power
} // namespace platform

class QNLMasterTimer;
class QNL_IOProcessor;

class QNLMIDIDriverBase {
public:
    static constexpr double kMasterTimerPeriod = 0.008333333;
    // Byte budget of one packet list to hosts.
    static constexpr std::size_t kHostPacketListBytes = 1024;
    // Room for the surface bytes of one host packet list.
    static constexpr std::uint32_t kHostOutputBytes = 4096;
    static constexpr std::size_t kLanguageLength = 16;

    virtual ~QNLMIDIDriverBase();
    QNLMIDIDriverBase(const QNLMIDIDriverBase&) = delete;
    QNLMIDIDriverBase& operator=(const QNLMIDIDriverBase&) = delete;

    // The driver singleton, or null.
    static QNLMIDIDriverBase* Driver();
    // Writes to the surface through the driver's Output; -1 without a driver.
    static int MIDIToHardware(const std::uint8_t* bytes, std::uint32_t count);
    // Flagged records to host applications (public source) or to the
    // background assistant (private source), in as many packet lists as
    // they need.
    static void MIDIToHost(const std::uint8_t* records, unsigned long length);
    static void MIDIToBackgroundApp(const std::uint8_t* records, unsigned long length);
    // Queues flagged records for hosts; with `sendNow` everything queued goes
    // out, in one flush, on the next pass of the driver I/O run loop.
    static void DeferResponse(const std::uint8_t* bytes, unsigned long count, bool sendNow);
    // Copies the language code, NUL-terminated, into `length` bytes.
    static void GetCurrentLanguage(char* buffer, std::uint32_t length);
    // A timer on the driver I/O run loop in the default mode; destroying the
    // timer removes it.
    [[nodiscard]] static std::unique_ptr<platform::Timer> AddTimer(double fireDate, double interval,
                                                                   std::function<void()> callback);

    virtual void DoHandleInput(std::uint64_t hostTime, std::uint8_t* bytes, unsigned long count);
    // Host output: the I/O processor's surface bytes for the list, written to
    // the surface; -1 when nothing was written.
    virtual platform::midi::MidiStatus SendIt(const platform::midi::MidiPacketList& packets, void* refCon1,
                                              void* refCon2);
    virtual int Output(const std::uint8_t* bytes, std::uint32_t count) = 0;
    virtual bool OkayToWrite();
    virtual bool IsConnected();
    virtual bool IsHostSleeping();
    // The second half of the start-up: I/O processor, endpoints, reply timer.
    // A second call keeps the I/O processor and the reply timer it finds.
    virtual void CompleteStartup();
    virtual void RequestQNLDeviceID() = 0;
    virtual void SetupQNLDevice() = 0;
    virtual QNL_IOProcessor* MakeIOProcessor();
    virtual std::uint32_t FilterSwitchMessages(const std::uint8_t* in, std::uint32_t count, std::uint8_t* out) = 0;
    virtual unsigned long ExtractPageButtonMessage(const std::uint8_t* bytes, unsigned long count) = 0;
    virtual const char* GetBoxName() = 0;
    virtual const char* GetPublicCableName() = 0;
    virtual const char* GetBundleID() = 0;
    virtual const char* GetImageName() = 0;

    QNL_IOProcessor* IOProcessor() const { return ioProcessor_.get(); }
    platform::midi::MidiDeviceRef Device() const { return device_; }

protected:
    QNLMIDIDriverBase();
    // Makes `driver` the singleton (the concrete driver's constructor).
    static void SetDriver(QNLMIDIDriverBase* driver);

    bool okayToWrite_ = false;
    platform::midi::MidiDeviceRef device_ = 0;
    platform::midi::MidiEndpointRef hostSource_ = 0;
    platform::midi::MidiEndpointRef privateSource_ = 0;
    bool connected_ = false;
    bool hostSleeping_ = false;

private:
    void DeferedResponseCallback();
    void SleepCallBack(platform::power::PowerNotifier& notifier, platform::power::PowerMessage message,
                       std::intptr_t argument);
    static void SendRecords(platform::midi::MidiEndpointRef source, const std::uint8_t* records, unsigned long length);

    CCircularBuffer replyRing_;
    std::unique_ptr<platform::Timer> replyTimer_;
    std::unique_ptr<QNLMasterTimer> masterTimer_;
    char language_[kLanguageLength] = {};
    std::unique_ptr<QNL_IOProcessor> ioProcessor_;
    std::unique_ptr<platform::power::PowerNotifier> power_;
};
