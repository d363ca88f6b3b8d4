// QNL_DriverJogControl: the jog wheel. It sums the wheel's deltas and
// passes the sum on at most once per flush interval during a motion: the
// first delta of a motion goes out at once, later deltas are summed and
// the sum goes out with the first delta that arrives after the interval.
// The value 0 that ends a motion goes out as 0 and drops what was summed
// since the last flush.
//
// The flush interval follows the sensitivity, 0 (slowest, 0.416667 s) to
// 127 (fastest, 1/60 s); 121 (0.035564 s) until the archive ("QNLJogSens")
// or the editor sets another. Sensitivities outside 0 to 127 read as the
// nearest end.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverContinuousControl.h"

class QNL_DriverJogControl final : public QNL_DriverContinuousControl {
public:
    static constexpr int kDefaultSensitivity = 121;
    static constexpr int kMaxSensitivity = 127;

    QNL_DriverJogControl(std::uint32_t type, const char* name, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                         QNL_DriverLayer* layer, unsigned group, unsigned index, bool respondsToMIDI);
    QNL_DriverJogControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                         QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                         bool respondsToMIDI);

    // The accumulation rule, then the end-of-motion rule.
    void Execute(int value, unsigned axis, QNL_MIDIMessage* message) override;
    // The editor's value, a signed 32-bit number carried unsigned.
    void SetSensitivity(std::uint32_t sensitivity) override;

    int Sensitivity() const { return sensitivity_; }
    double FlushInterval() const { return flushInterval_; }
    // Seconds between two values passed on during a motion.
    static double FlushIntervalForSensitivity(int sensitivity);

private:
    void Flush(unsigned axis, QNL_MIDIMessage* message);

    int sensitivity_ = kDefaultSensitivity;
    double flushInterval_ = FlushIntervalForSensitivity(kDefaultSensitivity);
    int accumulated_ = 0;
    double lastFlush_ = 0;
};
