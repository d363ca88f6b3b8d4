// Special actions: functions of the driver itself rather than effects in
// the application in front.
//
// "QNLSpMode": 1 reports every event of the control to the keyset's client
// application ('QCtl', addressed by the keyset's signature); 4 to 7 make a
// button select layer mode - 4 and light while its layer is selected; 8
// passes the control's raw surface bytes to the keyset's local TCP client
// through the background assistant ('QDat', by target id); every other mode
// does nothing in the driver (2, the trackball sensitivity, names the
// encoder "Tb Sens"). A raw message over 64 bytes sends nothing.
//
// Layer selectors are registered with their keyset while they live.
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverAction.h"

#include <cstdint>
#include <span>

namespace platform {
class PlistDictionary;
}

class QNL_DriverSpecialAction : public QNL_DriverAction {
public:
    // Abstract; the kinds below take this constructor as it is.
    QNL_DriverSpecialAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    enum SpecialMode : std::uint32_t {
        kUndefined = 0,
        kDeveloperMode = 1,
        kTrackballSensitivity = 2,
        kLayer1Selector = 4,
        kLayer4Selector = 7,
        kRawEthernet = 8,
        kShowHideButtonLabels = 9,
    };
    // Room for the raw bytes of one event.
    static constexpr std::size_t kRawRoom = 64;

    void Execute(unsigned axis, int value, QNL_MIDIMessage* message) override;
    std::uint32_t Mode() const { return mode_; }

protected:

    // True when the mode was handled.
    virtual bool ExecuteMode(unsigned axis, int value, QNL_MIDIMessage* message);
    virtual void ExecuteDeveloperMode(unsigned axis, int value);
    virtual void ExecuteRawEthernetMode(unsigned axis, int value, QNL_MIDIMessage* message);

    // 'QCtl' with the control state, reporting `group`.
    void SendControlState(std::uint32_t group, unsigned axis, int value) const;
    // 'QDat' with the bytes, for the keyset's target id.
    void SendToServer(std::span<const std::uint8_t> bytes) const;
    // The raw bytes into `out`; their count, 0 without a message or when
    // they do not fit.
    static std::size_t CopyRaw(const QNL_MIDIMessage* message, std::span<std::uint8_t, kRawRoom> out);

private:
    std::uint32_t mode_;
};

class QNL_DriverButtonSpecialAction : public QNL_DriverSpecialAction {
public:
    QNL_DriverButtonSpecialAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    ~QNL_DriverButtonSpecialAction() override;

    std::uint32_t ActionType() const override;
    // Lights the lamp when this selector's layer is the selected one; only
    // the copy in the keyset's selected layer is redrawn.
    void DisplayForCurrentLayer(unsigned selected);
    bool IsLayerSelector() const;

protected:
    bool ExecuteMode(unsigned axis, int value, QNL_MIDIMessage* message) override;
};

class QNL_DriverEncoderSpecialAction final : public QNL_DriverSpecialAction {
public:
    using QNL_DriverSpecialAction::QNL_DriverSpecialAction;
    std::uint32_t ActionType() const override;
};

class QNL_Driver4WaySpecialAction final : public QNL_DriverSpecialAction {
public:
    using QNL_DriverSpecialAction::QNL_DriverSpecialAction;
    std::uint32_t ActionType() const override;
};

class QNL_DriverShuttleSpecialAction final : public QNL_DriverSpecialAction {
public:
    using QNL_DriverSpecialAction::QNL_DriverSpecialAction;
    std::uint32_t ActionType() const override;
};

// Raw Ethernet sends the jog's steps: the first after a stop or a change
// of direction as it came, then one of +-15 for every further 15 steps the
// same way (the rest is kept), and 0 when the jog stops; the value goes in
// the message's last byte.
class QNL_DriverJogSpecialAction final : public QNL_DriverSpecialAction {
public:
    using QNL_DriverSpecialAction::QNL_DriverSpecialAction;
    std::uint32_t ActionType() const override;
    int AccumulatedSteps() const { return accumulated_; }

protected:
    void ExecuteRawEthernetMode(unsigned axis, int value, QNL_MIDIMessage* message) override;

private:
    int accumulated_ = 0;
};

// The R1-R3 and B1-B3 buttons: outside edit mode developer mode reports an
// R button as its B button and the reverse; raw Ethernet moves the third
// byte over to the other row while the keyset's R/B buttons are reversed.
class VYR7k_DriverRBButtonSpecialAction final : public QNL_DriverButtonSpecialAction {
public:
    VYR7k_DriverRBButtonSpecialAction(const platform::PlistDictionary& archive, QNL_DriverControl* control);
    std::uint32_t ActionType() const override;

protected:
    void ExecuteDeveloperMode(unsigned axis, int value) override;
    void ExecuteRawEthernetMode(unsigned axis, int value, QNL_MIDIMessage* message) override;

private:
    // 0 none, 1 an R button (group 9), 2 a B button (group 10).
    int which_ = 0;
};
