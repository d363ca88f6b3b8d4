/*
 * Sends MIDI to the host when a control moves, and supplies the messages needed to map that
 * control's lamp. In native mode the incoming message is passed on; in custom mode a stored
 * template is chosen by axis, its placeholder bytes are filled with the value, and the result is
 * checked and converted to records before it goes to the I/O processor. Subclasses change the
 * template or the value conversion through virtual methods, while the sending path stays shared.
 * The responder half works from the same stored template and is active in custom mode only.
 */
#include "driver/actions/QNL_DriverMIDIAction.h"

#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/actions/QNL_TrackballInterval.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/core/UMIDI.h"
#include "driver/model/QNL_DriverControl.h"
#include "ipc/ArchiveKeys.h"
#include "platform/clock/Clock.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cstring>

namespace keys = archive_keys::midi_action;
using C = QNL_DriverActionClass;

namespace {

// Each template byte equal to this is replaced, the first one included. A template starting with
// 0xF1 therefore ends up starting with a data byte and is refused by isOneWholeMessage.
constexpr std::uint8_t kValuePlaceholder = 0xF1;
constexpr std::uint8_t kSysexStart = 0xF0, kSysexEnd = 0xF7;

// True for exactly one whole MIDI message: a status byte other than the
// system-exclusive ones, then the data bytes it takes, each below 0x80.
bool isOneWholeMessage(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes[0] < 0x80 || bytes[0] == kSysexStart || bytes[0] == kSysexEnd)
        return false;
    // The length must match exactly: 90 3C 7F passes as a note-on with two data bytes, while 90 3C
    // is too short and 90 3C 7F 00 too long.
    if (bytes.size() != 1 + MIDIDataBytesAfter(bytes[0]))
        return false;
    return std::all_of(bytes.begin() + 1, bytes.end(), [](std::uint8_t b) { return b < 0x80; });
}

// The lamp message of the control for the value; its length, 0 without.
std::uint32_t lampMessage(const QNL_DriverControl* control, int value, std::span<std::uint8_t> out)
{
    return control ? QNL_Driver_Constants::FeedbackMessage(control->GroupIndex(), control->ControlIndex(), value, out)
                   : 0;
}

} // namespace

QNL_DriverMIDIAction::QNL_DriverMIDIAction(const platform::PlistDictionary& archive, QNL_DriverControl* control)
    : QNL_DriverAction(control)
    , QNL_Driver_MIDIResponder(control)
    , mode_(static_cast<std::uint32_t>(archive.number<std::int32_t>(keys::kMode).value_or(0)))
    , message_(ReadCustomMessage(archive, keys::kMessage))
{
    // Belongs in the body, after the initialisers, because the answer depends on mode_ and
    // message_.
    SetRespondsToMIDI(control && control->RespondsToMIDI());
}

QNL_CustomMIDIMessage QNL_DriverMIDIAction::ReadCustomMessage(const platform::PlistDictionary& archive,
                                                              const char* key)
{
    QNL_CustomMIDIMessage message;
    if (const platform::PlistData* data = archive.data(key)) {
        // Data longer than the buffer is cut to its size. Whether the bytes form a message is not
        // tested here but when they are sent.
        message.length = static_cast<std::uint32_t>(std::min(data->size(), message.bytes.size()));
        std::copy_n(data->begin(), message.length, message.bytes.begin());
    }
    return message;
}

void QNL_DriverMIDIAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    if (mode_ == kNativeMIDI) {
        SendNative(message);
    } else if (mode_ == kCustomMIDI) {
        std::uint8_t records[kRecordRoom];
        // A template that does not fill into one whole message gives n = 0, so the host is handed
        // an empty span.
        const std::uint32_t n = GetCustomMessageWithFlag(axis, value, records);
        QNL_IOProcessor::MIDIToHost({ records, n });
    }
    QNL_DriverAction::Execute(axis, value, message);
}

void QNL_DriverMIDIAction::SendNative(const QNL_MIDIMessage* message) const
{
    // A message the records could not hold sends nothing rather than part.
    if (!message || message->length() > kRecordRoom)
        return;
    std::uint8_t records[kRecordRoom];
    const std::uint32_t n = message->GetMessageWithFlag(records);
    QNL_IOProcessor::MIDIToHost({ records, n });
}

void QNL_DriverMIDIAction::SetOwningControl(QNL_DriverControl* control)
{
    QNL_DriverAction::SetOwningControl(control);
    // The action and the responder each keep the control, so both must be told, and the responder
    // state is then worked out again for the new one. A null control switches it off.
    SetControl(control);
    SetRespondsToMIDI(control && control->RespondsToMIDI());
}

void QNL_DriverMIDIAction::SetRespondsToMIDI(bool on)
{
    // A request to respond is granted only with a custom template of at least one byte;
    // StatusBytes relies on this when it reads bytes[0].
    QNL_Driver_MIDIResponder::SetRespondsToMIDI(on && mode_ == kCustomMIDI && message_.length > 0);
}

std::vector<std::uint8_t> QNL_DriverMIDIAction::StatusBytes() const
{
    if (!RespondsToMIDI())
        return {};
    return { message_.bytes[0] };
}

std::uint32_t QNL_DriverMIDIAction::UnmappedMessageLength() const
{
    if (!RespondsToMIDI())
        return 0;
    // The lamp message for value 0 is built in a scratch buffer just to measure it, so the length
    // reported is the one for that value.
    std::uint8_t bytes[kRecordRoom];
    return lampMessage(OwningControl(), 0, bytes);
}

std::uint32_t QNL_DriverMIDIAction::UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out)
{
    return RespondsToMIDI() ? lampMessage(OwningControl(), value, out) : 0;
}

std::uint32_t QNL_DriverMIDIAction::MappedMessage(std::span<std::uint8_t> out)
{
    // A buffer that is too small gets nothing rather than part of a message.
    if (!RespondsToMIDI() || out.size() < message_.length)
        return 0;
    // Copies the template as stored, with its placeholder bytes still in it; no value is filled in
    // on this path.
    std::copy_n(message_.bytes.begin(), message_.length, out.begin());
    return message_.length;
}

const QNL_CustomMIDIMessage& QNL_DriverMIDIAction::CustomMessage(unsigned) const
{
    return message_;
}

std::uint8_t QNL_DriverMIDIAction::ValueToCustomValue(int value) const
{
    // Keeps the low seven bits, so the result is a valid data byte but large values wrap: 100
    // stays 100, 130 becomes 2 and -1 becomes 127.
    return static_cast<std::uint8_t>(value & 0x7F);
}

std::uint32_t QNL_DriverMIDIAction::GetCustomMessageWithFlag(unsigned axis, int value,
                                                             std::span<std::uint8_t> out) const
{
    if (mode_ != kCustomMIDI)
        return 0;
    // Works on a copy so that the placeholders survive for the next event. With value 100, the
    // template 90 3C F1 becomes 90 3C 64.
    QNL_CustomMIDIMessage filled = CustomMessage(axis);
    for (std::uint32_t i = 0; i < filled.length; ++i)
        if (filled.bytes[i] == kValuePlaceholder)
            filled.bytes[i] = ValueToCustomValue(value);
    // Checked after filling, since the placeholder itself is above 0x7F and would fail as a data
    // byte.
    if (!isOneWholeMessage(filled.span()))
        return 0;
    QNL_MIDIMessage message;
    message.SetMessage(filled.span());
    return message.GetMessageWithFlag(out);
}

// --- button -------------------------------------------------------------

std::uint32_t QNL_DriverButtonMIDIAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ButtonMIDI);
}

void QNL_DriverButtonMIDIAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // A button in native mode does not pass on the message it was given: the driver constants
    // build one from the control's group, index and value. The other modes take the shared path.
    if (Mode() != kNativeMIDI) {
        QNL_DriverMIDIAction::Execute(axis, value, message);
        return;
    }
    const QNL_DriverControl* control = OwningControl();
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (!control || !constants)
        return;
    std::uint8_t records[kRecordRoom] = {};
    std::uint32_t length = 0;
    // Nothing is sent when the constants have no message for this control and value.
    if (constants->ControlAndGroupToIncomingMIDIMessage(control->GroupIndex(), control->ControlIndex(), value,
                                                        records, &length)
        && length <= kRecordRoom)
        QNL_IOProcessor::MIDIToHost({ records, length });
}

std::uint8_t QNL_DriverButtonMIDIAction::ValueToCustomValue(int value) const
{
    // On or off whatever the size of the value: the template 90 3C F1 sends 90 3C 7F on a press
    // and 90 3C 00, which MIDI receivers take as a note-off, on release.
    return value != 0 ? 127 : 0;
}

// --- continuous controls ------------------------------------------------

std::uint32_t QNL_DriverEncoderMIDIAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::EncoderMIDI);
}

std::uint32_t QNL_DriverJogMIDIAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::JogMIDI);
}

std::uint32_t QNL_DriverShuttleMIDIAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ShuttleMIDI);
}

QNL_Driver4WayMIDIAction::QNL_Driver4WayMIDIAction(const platform::PlistDictionary& archive,
                                                   QNL_DriverControl* control)
    : QNL_DriverMIDIAction(archive, control)
{
    // The second template matters in custom mode alone. It is used for sending; the responder
    // methods keep to the first one.
    if (Mode() == kCustomMIDI)
        vertical_ = ReadCustomMessage(archive, keys::kMessage2);
}

std::uint32_t QNL_Driver4WayMIDIAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::FourWayMIDI);
}

void QNL_Driver4WayMIDIAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    if (value != 0) {
        const double interval = QNL_TrackballIntervalForControl(OwningControl());
        // Each direction pair has its own time, so a horizontal step does not hold back a vertical
        // one. With an interval of 0.1 s, horizontal steps at 5.00 and 5.04 send once, and a first
        // vertical step at 5.04 is still sent.
        double& last = lastAccepted_[axis == 0 ? 0 : 1];
        const double now = platform::absoluteTime();
        // A step that comes too soon is dropped whole and does not move the time, so steady motion
        // still sends once per interval. Value 0 skips the test and is passed on at any time.
        if (now < last + interval)
            return;
        last = now;
    }
    QNL_DriverMIDIAction::Execute(axis, value, message);
}

const QNL_CustomMIDIMessage& QNL_Driver4WayMIDIAction::CustomMessage(unsigned axis) const
{
    // GetCustomMessageWithFlag calls this with the event's axis, which is how a vertical movement
    // gets its own template without a separate sending path.
    return axis == 1 ? vertical_ : QNL_DriverMIDIAction::CustomMessage(axis);
}
