/*
 * Thins out the jog wheel's stream of deltas before the continuous control sees it. Execute adds
 * up deltas and decides when Flush may send them; Flush restarts the interval and hands the sum to
 * the base. No timer is involved, so a sum waits until another value arrives.
 */
#include "driver/model/QNL_DriverJogControl.h"

#include "ipc/ArchiveKeys.h"
#include "platform/clock/Clock.h"
#include "platform/plist/Plist.h"

#include <algorithm>

QNL_DriverJogControl::QNL_DriverJogControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                           QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                           unsigned index, bool respondsToMIDI)
    : QNL_DriverContinuousControl(type, name, model, keyset, layer, group, index, respondsToMIDI)
{
}

QNL_DriverJogControl::QNL_DriverJogControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                           QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                           unsigned index, bool respondsToMIDI)
    : QNL_DriverContinuousControl(archive, model, keyset, layer, group, index, respondsToMIDI)
{
    // The stored sensitivity holds from the start, not only once the editor
    // sends it again.
    if (const auto sensitivity = archive.number<std::int32_t>(archive_keys::control::kJogSensitivity))
        SetSensitivity(std::uint32_t(*sensitivity));
}

double QNL_DriverJogControl::FlushIntervalForSensitivity(int sensitivity)
{
    // Linear between the two ends: sensitivity 64 gives 1/60 + 63 * 0.4 / 127, about 0.2151 s.
    return 1.0 / 60 + (kMaxSensitivity - std::clamp(sensitivity, 0, kMaxSensitivity)) * 0.4 / kMaxSensitivity;
}

void QNL_DriverJogControl::SetSensitivity(std::uint32_t sensitivity)
{
    // The signed cast comes before the clamp, so 0xFFFFFFFF reads as -1 and becomes 0, not 127.
    sensitivity_ = std::clamp(static_cast<int>(static_cast<std::int32_t>(sensitivity)), 0, kMaxSensitivity);
    flushInterval_ = FlushIntervalForSensitivity(sensitivity_);
}

void QNL_DriverJogControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    const double now = platform::absoluteTime();
    // At sensitivity 121, deltas 3, 2 and 4 at 0, 10 and 40 ms send 3 at once, hold 2, then send
    // 6.
    if (value == 0 || !InMotion()) {
        accumulated_ = value;
        Flush(axis, message);
        return;
    }
    accumulated_ += value;
    if (now >= lastFlush_ + flushInterval_)
        Flush(axis, message);
}

void QNL_DriverJogControl::Flush(unsigned axis, QNL_MIDIMessage* message)
{
    lastFlush_ = platform::absoluteTime();
    // Taken and cleared before the call, so the next delta starts from an empty sum.
    const int sum = accumulated_;
    accumulated_ = 0;
    QNL_DriverContinuousControl::Execute(sum, axis, message);
}
