// QNL_Driver4WayControl: a trackball. Besides the end-of-motion rule of a
// continuous control (which ends a motion on axis 0 whichever axis moved
// last) it keeps the colour and brightness of its ring and shows both when
// it is displayed, with the driver constants' trackball messages: the
// index is the trackball number (0 to 2 the colour-grading unit's, 3 the
// trackball unit's).
//
// It also owns the table of rate-limit intervals that the trackball
// actions read for the keyset's trackball sensitivity.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverContinuousControl.h"

#include <array>

class QNL_Driver_Constants;

class QNL_Driver4WayControl final : public QNL_DriverContinuousControl {
public:
    static constexpr std::uint32_t kDefaultBrightness = 10;
    static constexpr int kMaxSensitivity = 100;

    QNL_Driver4WayControl(std::uint32_t type, const char* name, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                          QNL_DriverLayer* layer, unsigned group, unsigned index, bool respondsToMIDI);
    // "QNLColor" and "QNLBrightness", each when present.
    QNL_Driver4WayControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                          QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index,
                          bool respondsToMIDI);

    // The ring's colour message, then its brightness message; whether the
    // control has feedback does not matter.
    void Display() override;
    // Store the value; with `send` the surface shows it at once.
    void SetColor(std::uint32_t color, bool send) override;
    void SetBrightness(std::uint32_t brightness, bool send) override;
    std::uint32_t GetColor() const { return color_; }
    std::uint32_t GetBrightness() const { return brightness_; }

    // The shortest time, in seconds, between two executions of a trackball
    // movement for a sensitivity; sensitivities outside 0 to 100 read as
    // the nearest end.
    static double TimeIntervalFromSensitivity(int sensitivity);

private:
    // A ring message builder of the driver constants.
    using RingMessage = bool (QNL_Driver_Constants::*)(std::uint32_t, std::uint32_t, std::uint8_t*, std::uint32_t*);

    void SendColor();
    void SendBrightness();
    void SendRingMessage(RingMessage build, std::uint32_t value);

    std::uint32_t color_ = 0;
    std::uint32_t brightness_ = kDefaultBrightness;
};

// Entry s: 1/60 + (1/3 - 1/60) * ((100 - s) / 100)^2 seconds, to six
// significant digits.
extern const std::array<double, QNL_Driver4WayControl::kMaxSensitivity + 1> k4WayControlSensitivityIntervals;
