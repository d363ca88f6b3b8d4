// QNL_Driver_MIDIResponder: something that shows on the surface what host
// applications send to the driver (a lamp, a ring, a display).
//
// A responder listens to a few status bytes (StatusBytes). While
// RespondsToMIDI is set it is registered with its keyset's unmapper, which
// offers it every host message of those status bytes; a responder that
// recognises the message answers the surface message that shows it.
//
// The base UnmapMessage matches the host message against MappedMessage, a
// template in which 0xF1 stands for the value, and answers UnmappedMessage
// for that value. A responder of a control answers only while the control's
// layer is the selected layer of its keyset; a keyset-level responder (no
// control) always may.
//
// A responder is built from a control (its keyset is the control's) or from
// a keyset. It unregisters from its old keyset's unmapper before it moves to
// another control or keyset, and when it is destroyed. Its keyset's unmapper
// must outlive it. Driver run-loop thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QNL_DriverControl;
class QNL_DriverKeyset;
class QNL_Driver_MIDIUnampper;

class QNL_Driver_MIDIResponder {
public:
    explicit QNL_Driver_MIDIResponder(QNL_DriverControl* control);
    explicit QNL_Driver_MIDIResponder(QNL_DriverKeyset* keyset);
    virtual ~QNL_Driver_MIDIResponder();
    QNL_Driver_MIDIResponder(const QNL_Driver_MIDIResponder&) = delete;
    QNL_Driver_MIDIResponder& operator=(const QNL_Driver_MIDIResponder&) = delete;

    // Registers with (true) or unregisters from (false) the keyset's
    // unmapper when the flag changes; nothing without a keyset.
    virtual void SetRespondsToMIDI(bool on);
    virtual bool RespondsToMIDI() const { return respondsToMIDI_; }

    // The status bytes (0x80 and above) this responder listens to.
    virtual std::vector<std::uint8_t> StatusBytes() const = 0;
    // The room the answer needs.
    virtual std::uint32_t UnmappedMessageLength() const = 0;
    // Writes the surface message for the value to out; answers its length,
    // 0 when there is none or it does not fit.
    virtual std::uint32_t UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out) = 0;
    // Writes the host message recognised, 0xF1 marking the value; answers
    // its length, 0 when it does not fit.
    virtual std::uint32_t MappedMessage(std::span<std::uint8_t> out) = 0;
    // Writes the answer to the host message to out; answers its length.
    virtual std::uint32_t UnmapMessage(std::span<const std::uint8_t> message, std::span<std::uint8_t> out);
    virtual bool OkayToUnmap() { return true; }

    // Moves the responder to the control and the control's keyset (a null
    // control keeps the keyset), staying registered when it was.
    void SetControl(QNL_DriverControl* control);
    QNL_DriverControl* Control() const { return control_; }
    QNL_DriverKeyset* Keyset() const { return keyset_; }

    // The value a host message carries at the template's 0xF1 position;
    // empty when the message does not match the template.
    static std::optional<std::uint8_t> MatchTemplate(std::span<const std::uint8_t> message,
                                                     std::span<const std::uint8_t> templ);

protected:
    // True without a control, and while the control's layer is its
    // keyset's selected layer.
    bool layerIsSelected() const;

private:
    friend class QNL_Driver_MIDIUnampper;

    QNL_Driver_MIDIUnampper* unmapper() const;
    void enterUnmapper(bool on);

    QNL_DriverControl* control_ = nullptr;
    QNL_DriverKeyset* keyset_ = nullptr;
    bool respondsToMIDI_ = false;
};
