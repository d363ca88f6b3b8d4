/*
 * Turns events of a surface control into four-byte host records, and host MIDI back into feedback
 * messages for that control. Outgoing events run from Execute through SendInputMessage to
 * GetInputMessage, where each subclass builds its record; the base action's Execute runs
 * afterwards. Host pitch bends enter through UnmapMessage, which stores the position first and
 * then decides whether the control may show it. The base constructor must read the emulated
 * indices before a subclass derives its note, controller or status byte from them. In the encoder,
 * both directions share one position, so relative turns continue from where the host left it.
 */
#include "driver/actions/QNL_DriverEmulationAction.h"

#include "driver/actions/QNL_DriverEmulationConstants.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverContinuousControl.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverLayer.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <array>

namespace keys = archive_keys::emulation_action;
using C = QNL_DriverActionClass;
using Constants = QNL_DriverEmulationConstants;

namespace {

// These carry channel 0 in their low four bits. Only the pitch bend gets a channel added, giving
// 0xE0 to 0xE8.
constexpr std::uint8_t kNoteOn = 0x90, kControlChange = 0xB0, kPitchBend = 0xE0;
constexpr std::uint8_t kPressed = 0x7F;
// The emulated surface's smpte/beats button.
constexpr std::uint8_t kSMPTEBeatsNote = 0x35;
// Channels of the emulated faders: 0 to 8.
constexpr std::uint32_t kLastFaderChannel = 8;
// The jog's controller, and how many of its events make one the hosts get.
constexpr std::uint8_t kJogController = 0x3C;
constexpr std::uint32_t kJogEventsPerMessage = 4;
constexpr std::uint8_t kValueMask = 0x7F;
constexpr std::size_t kPitchBendLength = 3;

// The fixed extents, 4 bytes into 16, make an overrun impossible, so there is no size check. The
// answer is 4, which callers take as "send this"; an action with nothing to send returns 0 without
// coming here.
std::uint32_t writeRecord(std::span<std::uint8_t, QNL_DriverEmulationAction::kRecordRoom> out,
                          std::array<std::uint8_t, 4> record)
{
    std::ranges::copy(record, out.begin());
    return std::uint32_t(record.size());
}

// The 14-bit value of a pitch bend of at least three bytes.
std::uint32_t pitchBendValue(std::span<const std::uint8_t> message)
{
    // The third byte holds the upper seven bits: data bytes 00 40 give 0x40 * 128 = 8192, and 7F
    // 7F give 16383. The masks keep the result within 14 bits whatever the bytes hold.
    return (std::uint32_t(message[2] & kValueMask) << 7) | (message[1] & kValueMask);
}

// A control above 8 shares channel 8 with control 8. Without the limit a large index would carry
// the sum out of the pitch bend status range.
std::uint8_t faderChannel(std::uint32_t control)
{
    return std::uint8_t(std::min(control, kLastFaderChannel));
}

} // namespace

QNL_DriverEmulationAction::QNL_DriverEmulationAction(const platform::PlistDictionary& archive,
                                                     QNL_DriverControl* control)
    : QNL_DriverAction(control), QNL_Driver_MIDIResponder(control)
{
    // The control index is read only after a readable group index.
    const auto group = archive.number<std::int32_t>(keys::kGroup);
    // Both indices then keep their initial 0, so a control index without a group has no effect.
    if (!group)
        return;
    group_ = std::uint32_t(*group);
    control_ = std::uint32_t(std::max(archive.number<std::int32_t>(keys::kControl).value_or(0), 0));
}

void QNL_DriverEmulationAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    SendInputMessage(axis, value, message);
}

void QNL_DriverEmulationAction::SendInputMessage(unsigned axis, int value, QNL_MIDIMessage* message)
{
    std::array<std::uint8_t, kRecordRoom> record {};
    // The length is cut to the room because first() must not be asked for more than the array
    // holds, whatever an override returns.
    if (const std::uint32_t n = GetInputMessage(axis, value, record); n > 0)
        QNL_IOProcessor::MIDIToHost(std::span(record).first(std::min(n, kRecordRoom)));
    // Runs even when there was nothing to send, so the value is stored in that case too.
    QNL_DriverAction::Execute(axis, value, message);
}

void QNL_DriverEmulationAction::SetOwningControl(QNL_DriverControl* control)
{
    // The base goes first, so OwningControl already answers the new control when the responder is
    // switched. SetRespondsToMIDI is virtual: a button without a note stays off here even if its
    // control has a lamp.
    QNL_DriverAction::SetOwningControl(control);
    SetControl(control);
    SetRespondsToMIDI(control && control->RespondsToMIDI());
}

std::uint32_t QNL_DriverEmulationAction::UnmappedMessageLength() const
{
    // The length is found by composing the message for value 0 and dropping the bytes, so it comes
    // from the same path as the real message.
    std::array<std::uint8_t, QNL_DriverControl::kOutputBytes> bytes;
    return feedback(0, bytes);
}

std::uint32_t QNL_DriverEmulationAction::UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out)
{
    return feedback(value, out);
}

std::uint32_t QNL_DriverEmulationAction::feedback(std::uint8_t value, std::span<std::uint8_t> out) const
{
    const QNL_DriverControl* control = OwningControl();
    if (!RespondsToMIDI() || !control)
        return 0;
    return QNL_Driver_Constants::FeedbackMessage(control->GroupIndex(), control->ControlIndex(), value, out);
}

std::uint8_t QNL_DriverEmulationAction::SignedStepValue(int value)
{
    // The arithmetic is 64-bit because negating the lowest int would overflow. Larger steps
    // saturate instead of wrapping: 3 gives 0x03, -3 gives 0x43, 100 gives 0x3F and -100 gives
    // 0x7F.
    constexpr std::int64_t kSizeMask = 0x3F;
    constexpr std::uint8_t kNegative = 0x40;
    const std::int64_t v = value;
    const std::uint8_t size = std::uint8_t(std::min(v < 0 ? -v : v, kSizeMask));
    return v < 0 ? std::uint8_t(size | kNegative) : size;
}

// --- button -------------------------------------------------------------

QNL_DriverButtonEmulationAction::QNL_DriverButtonEmulationAction(const platform::PlistDictionary& archive,
                                                                 QNL_DriverControl* control)
    : QNL_DriverEmulationAction(archive, control)
    , note_(Constants::EmulationModeABButtonIdByte(EmulatedGroup(), EmulatedControl()))
{
    // Reaches this class's own override, which reads note_; that is set by then, in the
    // initialiser list.
    SetRespondsToMIDI(control && control->RespondsToMIDI());
}

std::uint32_t QNL_DriverButtonEmulationAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ButtonEmulation);
}

void QNL_DriverButtonEmulationAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    QNL_DriverEmulationAction::Execute(axis, value, message);
    QNL_DriverControl* control = OwningControl();
    // The toggle comes after the record was handed to the hosts, and a release sends without
    // toggling. A button without a note gets past neither test, since an empty optional equals no
    // number.
    if (value != 0 && note_ == kSMPTEBeatsNote && control && control->Keyset())
        control->Keyset()->ToggleEmulationSMPTEBeatMode();
}

void QNL_DriverButtonEmulationAction::SetRespondsToMIDI(bool on)
{
    // Tests whether a note exists, not its value, so note 0 counts as a note.
    QNL_DriverEmulationAction::SetRespondsToMIDI(on && note_);
}

std::uint32_t QNL_DriverButtonEmulationAction::GetInputMessage(unsigned, int value,
                                                               std::span<std::uint8_t, kRecordRoom> out)
{
    if (!note_)
        return 0;
    // A release is also a note-on, with velocity 0. Note 0x35 gives 09 90 35 7F when pressed and
    // 09 90 35 00 when released; any non-zero value counts as pressed.
    return writeRecord(out, {kNoteOnRecord, kNoteOn, *note_, std::uint8_t(value != 0 ? kPressed : 0)});
}

std::vector<std::uint8_t> QNL_DriverButtonEmulationAction::StatusBytes() const
{
    return {kNoteOn};
}

std::uint32_t QNL_DriverButtonEmulationAction::MappedMessage(std::span<std::uint8_t> out)
{
    // Above 0x7F, so it cannot be mistaken for a real velocity in the third byte.
    constexpr std::uint8_t kValuePlaceholder = 0xF1;
    if (!note_ || out.size() < 3)
        return 0;
    out[0] = kNoteOn;
    out[1] = *note_;
    out[2] = kValuePlaceholder;
    return 3;
}

// --- encoder ------------------------------------------------------------

QNL_DriverEncoderEmulationAction::QNL_DriverEncoderEmulationAction(const platform::PlistDictionary& archive,
                                                                   QNL_DriverControl* control)
    : QNL_DriverEmulationAction(archive, control)
{
    constexpr std::uint8_t kFirstPotController = 0x10;
    constexpr std::uint32_t kPotControllers = 8;
    // messageByte_ has two meanings: a controller number for a pot, a status byte for a fader. Pot
    // 10 gives 0x10 + 2 = 0x12, fader 10 gives 0xE8, and in other groups it stays 0.
    if (EmulatedGroup() == kPotGroup)
        messageByte_ = std::uint8_t(kFirstPotController + EmulatedControl() % kPotControllers);
    else if (EmulatedGroup() == kFaderGroup)
        messageByte_ = std::uint8_t(kPitchBend + faderChannel(EmulatedControl()));
    SetRespondsToMIDI(EmulatedGroup() == kFaderGroup);
}

std::uint32_t QNL_DriverEncoderEmulationAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::EncoderEmulation);
}

void QNL_DriverEncoderEmulationAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // Leaves before the base Execute, so a zero is not stored either.
    if (value == 0)
        return;
    // Scrolling changes the keyset alone and bypasses SendInputMessage, so the value is not stored
    // in the action.
    if (EmulatedGroup() == kDisplayScrollGroup)
        ExecuteDisplayScroll(axis, value);
    else
        SendInputMessage(axis, value, message);
}

void QNL_DriverEncoderEmulationAction::ExecuteDisplayScroll(unsigned, int value)
{
    constexpr std::int64_t kLargestScroll = 32;
    QNL_DriverControl* control = OwningControl();
    QNL_DriverKeyset* keyset = control ? control->Keyset() : nullptr;
    if (!keyset)
        return;
    // Added in 64 bits and clamped before the conversion to unsigned, so turning back past the
    // start stops at 0 instead of wrapping: 2 with -5 gives 0, 30 with 5 gives 32.
    const std::int64_t amount = std::int64_t(keyset->GetEmulatedDisplayScrollAmount()) + value;
    keyset->SetEmulatedDisplayScrollAmount(std::uint32_t(std::clamp<std::int64_t>(amount, 0, kLargestScroll)));
}

void QNL_DriverEncoderEmulationAction::SetOwningControl(QNL_DriverControl* control)
{
    QNL_DriverEmulationAction::SetOwningControl(control);
    // The cached cast belongs to the previous owner. Kept, it would let ownerIsAbsolute ask a
    // control this action no longer belongs to.
    continuousFound_ = false;
    continuous_ = nullptr;
}

bool QNL_DriverEncoderEmulationAction::ownerIsAbsolute()
{
    // The separate flag remembers a failed cast as well, so an owner that is not a continuous
    // control is not cast again on each event. IsAbsolute itself is asked every time.
    if (!continuousFound_) {
        continuous_ = dynamic_cast<QNL_DriverContinuousControl*>(OwningControl());
        continuousFound_ = true;
    }
    return continuous_ && continuous_->IsAbsolute();
}

std::uint32_t QNL_DriverEncoderEmulationAction::GetInputMessage(unsigned, int value,
                                                                std::span<std::uint8_t, kRecordRoom> out)
{
    if (EmulatedGroup() == kPotGroup)
        return writeRecord(out, {kControlChangeRecord, kControlChange, messageByte_, SignedStepValue(value)});
    if (EmulatedGroup() != kFaderGroup)
        return 0;
    // An absolute control's value becomes the upper seven bits with the lower ones 0: 100 is sent
    // as 00 64. position_ is not changed on this path.
    if (ownerIsAbsolute())
        return writeRecord(out, {kPitchBendRecord, messageByte_, 0x00, std::uint8_t(value & kValueMask)});
    // A turn against either end sends nothing, so hosts do not get the same position over and
    // over.
    if (value == 0 || (position_ == 0 && value < 0) || (position_ == kHighestPosition && value > 0))
        return 0;
    constexpr std::int64_t kStep = 8;
    // This call moves the position, so asking for the record twice moves it twice. From 0, a step
    // of 20 gives 160, sent as 20 01; from 16380, a step of 1 stops at 16383, sent as 7F 7F.
    position_ = std::uint32_t(std::clamp<std::int64_t>(std::int64_t(position_) + kStep * value, 0, kHighestPosition));
    return writeRecord(out, {kPitchBendRecord, messageByte_, std::uint8_t(position_ & kValueMask),
                             std::uint8_t((position_ >> 7) & kValueMask)});
}

std::vector<std::uint8_t> QNL_DriverEncoderEmulationAction::StatusBytes() const
{
    return {messageByte_};
}

std::uint32_t QNL_DriverEncoderEmulationAction::UnmapMessage(std::span<const std::uint8_t> message,
                                                             std::span<std::uint8_t> out)
{
    const QNL_DriverControl* control = OwningControl();
    if (message.size() < kPitchBendLength || !control)
        return 0;
    // Stored before the checks below, so a relative encoder's next turn starts from the host's
    // position although nothing is shown on it.
    position_ = pitchBendValue(message);
    // Kept on any layer; shown only on the selected one.
    if (!ownerIsAbsolute() || !layerIsSelected())
        return 0;
    // The indicator takes the upper seven bits, without rounding: 8192 shows as 64.
    return UnmappedMessage(std::uint8_t(position_ >> 7), out);
}

// --- jog ----------------------------------------------------------------

QNL_DriverJogEmulationAction::QNL_DriverJogEmulationAction(const platform::PlistDictionary& archive,
                                                           QNL_DriverControl* control)
    : QNL_DriverEmulationAction(archive, control)
{
}

std::uint32_t QNL_DriverJogEmulationAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::JogEmulation);
}

void QNL_DriverJogEmulationAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    if (value == 0) {
        // The first event of the next turn is then sent at once, not up to three events late.
        ticks_ = 0;
        return;
    }
    // The count is taken before it is raised, so counts 0, 4 and 8 send. Events between them are
    // dropped whole: their steps are not added to the next message and their values are not
    // stored. A change of direction without a zero between does not restart the count.
    if (ticks_++ % kJogEventsPerMessage == 0)
        SendInputMessage(axis, value, message);
}

std::uint32_t QNL_DriverJogEmulationAction::GetInputMessage(unsigned, int value,
                                                            std::span<std::uint8_t, kRecordRoom> out)
{
    return writeRecord(out, {kControlChangeRecord, kControlChange, kJogController, SignedStepValue(value)});
}

std::vector<std::uint8_t> QNL_DriverJogEmulationAction::StatusBytes() const
{
    return {kControlChange};
}

// --- fader --------------------------------------------------------------

QNL_DriverFaderEmulationAction::QNL_DriverFaderEmulationAction(const platform::PlistDictionary& archive,
                                                               QNL_DriverControl* control)
    : QNL_DriverEmulationAction(archive, control)
    , status_(std::uint8_t(kPitchBend + faderChannel(EmulatedControl())))
    , hostIsOldEditor_(control && control->Keyset()
                       && control->Keyset()->Signature() == Constants::kOldEditorSignature)
{
    // A later SetOwningControl replaces this with the new control's own answer. The status byte
    // and the editor choice are settled at construction and stay as they are.
    SetRespondsToMIDI(true);
}

std::uint32_t QNL_DriverFaderEmulationAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::FaderEmulation);
}

std::uint32_t QNL_DriverFaderEmulationAction::GetInputMessage(unsigned, int value,
                                                              std::span<std::uint8_t, kRecordRoom> out)
{
    // The mask keeps v from 0 to 127, which also bounds the table index below. Using v for both
    // data bytes lets the fader reach both ends of the 14-bit range: 0 sends 00 00 and 127 sends
    // 7F 7F, while 64 sends 40 40, or 8256.
    const std::uint8_t v = std::uint8_t(value & kValueMask);
    std::uint8_t lsb = v, msb = v;
    if (hostIsOldEditor_) {
        lsb = Constants::kSurfaceToOldEditorFaderValues[v][0];
        msb = Constants::kSurfaceToOldEditorFaderValues[v][1];
    }
    return writeRecord(out, {kPitchBendRecord, status_, lsb, msb});
}

std::vector<std::uint8_t> QNL_DriverFaderEmulationAction::StatusBytes() const
{
    return {status_};
}

std::uint32_t QNL_DriverFaderEmulationAction::UnmapMessage(std::span<const std::uint8_t> message,
                                                           std::span<std::uint8_t> out)
{
    const QNL_DriverControl* control = OwningControl();
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (message.size() < kPitchBendLength || !control || !constants)
        return 0;
    position_ = pitchBendValue(message);
    if (!layerIsSelected())
        return 0;
    // The user's hand on the fader wins over the host.
    if (constants->TouchSenseStateForChannel(control->ControlIndex()) != 0)
        return 0;
    // The old editor's map takes the two data bytes as received. Otherwise the position is rounded
    // to seven bits by adding its bit 6: 8255 gives 64 and 8256 gives 65. The limit is needed at
    // the top, where 16383 would round up to 128.
    const std::uint8_t v = hostIsOldEditor_
        ? Constants::MapOldEditorValueToSurfaceValue(message[1], message[2])
        : std::uint8_t(std::min<std::uint32_t>((position_ >> 7) + ((position_ >> 6) & 1), 127));
    return UnmappedMessage(v, out);
}
