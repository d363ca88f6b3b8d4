/*
 * Sits between the surface, the MIDI host, the editor and the background assistant. Surface bytes
 * pass through the parser to DispatchInputMessage, which reports a control to the editor in edit
 * mode or runs its action in the selected keyset; messages it cannot parse go on towards clients
 * and the host. Host output is filtered by PreprocessOutput, and data from other processes by
 * HandleServerDataMessage. The timer task identifies the surface and then follows the application
 * in front, which sets edit mode or the keyset. model_ and messenger_ may be null, and the methods
 * test for that before using them.
 */
#include "driver/core/QNL_IOProcessor.h"

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_DriverBuiltInProceduralAction.h"
#include "driver/actions/QNL_DriverBuiltInDisplayAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/actions/QNL_EventPoster.h"
#include "driver/actions/QNL_MIDIMessageZone.h"
#include "driver/actions/QNL_TerminationQueue.h"
#include "driver/core/QNLMIDIDriverBase.h"
#include "driver/core/QNL_Driver_FrontAppObserver.h"
#include "driver/core/QNL_Messenger.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverModelData.h"
#include "driver/model/QNL_DriverStandardControls.h"
#include "ipc/MessagePortProtocol.h"
#include "ipc/SMessageSpec.h"
#include "ipc/SServerSpec.h"
#include "platform/base/CurrentInstance.h"
#include "platform/midi/MidiPacketList.h"
#include "platform/plist/FourCharCode.h"

#include <algorithm>
#include <cstring>

namespace {

using Current = platform::CurrentInstance<QNL_IOProcessor>;

constexpr std::uint32_t kHUIHostSignature = platform::fourCC("PTul");
constexpr std::array<std::uint8_t, 3> kHUIPing = {0x90, 0x00, 0x00};
// Display functions have action type codes 0x10GGKK.
constexpr std::uint32_t kDisplayFunctionMask = 0xFF0000;
// A type code of 0x100203 masks to 0x100000 and is a display function; 0x110203 masks to 0x110000
// and is not.
constexpr std::uint32_t kDisplayFunctionCode = 0x100000;

// The observer's callback; the I/O processor polls instead.
void ignoreFrontApplication(std::uint32_t, const std::string*) {}

// The high bit separates the two kinds of MIDI byte: 0x7F is the last data value, 0x80 the first
// status. The system-exclusive end byte 0xF7 therefore counts as a status too.
bool isStatus(std::uint8_t byte) { return byte >= 0x80; }

// A message is whole when it has all its data bytes, or, for a
// system-exclusive message, ends with its end byte.
bool IsWholeMessage(std::span<const std::uint8_t> message)
{
    if (message.empty() || !isStatus(message[0]))
        return false;
    if (message[0] == kSysexStart)
        return message.size() >= 2 && message.back() == kSysexEnd;
    // The length must match exactly: a note-on has two data bytes, so 90 3C 40 is whole, while 90
    // 3C and 90 3C 40 41 are not.
    return message.size() == 1 + MIDIDataBytesAfter(message[0]);
}

} // namespace

QNL_IOProcessor::QNL_IOProcessor(std::unique_ptr<QNL_EventPoster> poster)
    : QNLMasterTimerAutoClient(kWorkInterval), terminationQueue_(std::make_unique<QNL_TerminationQueue>()),
      poster_(std::move(poster))
{
    // Set before observing starts, so the processor can already be found through IOProcessor()
    // from then on.
    Current::set(this);
    CFWorkspace_StartObservingFrontApplication(ignoreFrontApplication);
}

QNL_IOProcessor::~QNL_IOProcessor()
{
    // Runs while the model still exists, because the queued objects can belong to its keysets.
    Stop();
    // Keysets, controls and actions go while the queue, the poster and the
    // messenger still serve their destructors.
    model_.reset();
    messenger_.reset();
    // Released last, so destructors run by the two resets above still find this processor through
    // IOProcessor().
    Current::release(this);
}

QNL_IOProcessor* QNL_IOProcessor::IOProcessor()
{
    return Current::get();
}

bool QNL_IOProcessor::EditModeActive()
{
    const QNL_IOProcessor* current = Current::get();
    return current && current->editMode_;
}

// ---------------------------------------------------------------------------
// The 25 ms task

void QNL_IOProcessor::TimerWorkTask(void*)
{
    QNLMIDIDriverBase* driver = QNLMIDIDriverBase::Driver();
    if (!driver || !driver->OkayToWrite())
        return;
    // A run does at most one of the three steps. The identity request is repeated on each run
    // until the surface has been identified, and host mode and keyset switching wait for that.
    if (!identified_) {
        SendIDRequest();
        return;
    }
    if (!hostModeSent_) {
        hostModeSent_ = true;
        SendHostModeCommand();
        return;
    }
    // Counts runs down and reloads at zero, so the check comes once in
    // kRunsPerFrontApplicationCheck runs; a value of 4 would mean about every 100 ms.
    if (--frontApplicationCountdown_ <= 0) {
        frontApplicationCountdown_ = kRunsPerFrontApplicationCheck;
        CheckForProcessChange();
    }
}

void QNL_IOProcessor::LinkDown()
{
    // Drops a half-received message, so its beginning is not joined to the first bytes of the next
    // connection.
    parser_.Reset();
    // Makes the timer task ask for the identity again once it runs with a new connection.
    identified_ = false;
}

void QNL_IOProcessor::Stop()
{
    // Terminations come first because they may still post events; modifiers that remain held are
    // released after them.
    RunTerminator();
    if (poster_)
        poster_->ReleaseHeldModifiers();
}

// ---------------------------------------------------------------------------
// Surface input

void QNL_IOProcessor::ProcessInput(std::uint8_t* bytes, std::uint32_t length)
{
    std::array<std::uint8_t, kMaxSysexLength> message;
    // A null pointer gives an empty span whatever the length says, so the loop below does not
    // start.
    std::span<const std::uint8_t> rest(bytes, bytes ? length : 0);
    // The parser takes what it has room for; the rest follows once the
    // messages it holds are dispatched.
    while (!rest.empty()) {
        const std::uint32_t taken = parser_.Append(rest);
        // A parser that takes nothing, even after its messages were dispatched, would keep this
        // loop going for ever; the remaining bytes are dropped instead. In the normal case, a
        // parser with room for 100 of 150 bytes takes 100, its messages are dispatched, and the
        // next round offers it the other 50.
        if (taken == 0)
            return;
        rest = rest.subspan(taken);
        while (const std::uint32_t n = parser_.Next(message))
            DispatchInputMessage(std::span(message.data(), n));
    }
}

void QNL_IOProcessor::DispatchInputMessage(std::span<const std::uint8_t> message)
{
    SurfaceEvent event;
    // Messages that do not describe a surface event are not errors: they may be meant for a client
    // or the host.
    if (!ParseMessage(message, event)) {
        HandleUnknownInputMessage(message);
        return;
    }
    // Recognised, but with no control to act on: the message ends here and is not passed to the
    // host.
    if (event.group == kNoSurfaceGroup)
        return;
    // Recorded in both modes, so that when the editor comes to the front it can be told which
    // control was touched last. Without a model, keyset and layer are recorded as 0.
    currentControl_ = {model_ ? model_->SelectedKeysetIndex() : 0, model_ ? model_->SelectedLayerIndex() : 0,
                       event.group, event.control};
    // In edit mode the touch selects a control in the editor instead of performing its action.
    if (editMode_) {
        SendControlStateMessage(std::uint32_t(MessageID::QCtl), EditorSignature(), event.group, event.control,
                                event.axis, event.value);
    } else if (QNL_DriverControl* control = model_ ? model_->ControlAt(event.group, event.control) : nullptr) {
        // The action gets the raw message in a pooled object that is lent for the duration of
        // Execute. When the pool has none free, the action is not run.
        if (QNL_MIDIMessage* pooled = messagePool_ ? messagePool_->UseNextFree() : nullptr) {
            pooled->SetMessage(message);
            control->Execute(event.value, event.axis, pooled);
            messagePool_->Free(pooled);
        }
    }
    // Reached in edit mode as well, and also when no control or no pooled message was found.
    HandleSpecialButtonFunction(event.group, event.control, event.value);
}

void QNL_IOProcessor::HandleUnknownInputMessage(std::span<const std::uint8_t> message)
{
    // Identity replies look the same whoever asked. externalIDRequestSeen_ tells that somebody
    // other than the driver did, and clearing it lets a single reply through.
    if (MessageIsIDReply(message)) {
        // The driver's own identity replies go nowhere else.
        if (!externalIDRequestSeen_)
            return;
        externalIDRequestSeen_ = false;
    }
    // The selected keyset names the client that gets a copy. This does not replace delivery to the
    // host, which follows below in either case.
    if (const QNL_DriverKeyset* keyset = model_ ? model_->SelectedKeyset() : nullptr) {
        if (keyset->ConnectViaEthernet())
            SendServerMessage(keyset->TargetID(), message);
        if (messenger_)
            (void)messenger_->SendRawDataMessage(std::uint32_t(MessageID::QRMd), keyset->Signature(), message);
    }
    QNL_MIDIMessage* pooled = messagePool_ ? messagePool_->UseNextFree() : nullptr;
    if (!pooled)
        return;
    pooled->SetMessage(message);
    std::uint8_t records[kHostRecordBytes];
    const std::uint32_t count = pooled->GetMessageWithFlag(records);
    // The records are a copy in the local buffer, so the pooled message can go back before the
    // host is called.
    messagePool_->Free(pooled);
    MIDIToHost(std::span(records, count));
}

// ---------------------------------------------------------------------------
// Host output

std::uint32_t QNL_IOProcessor::CalcNextMessageLength(std::span<const std::uint8_t> bytes)
{
    // Zero means no message starts here and ends the caller's loop. Data bytes without a status in
    // front are therefore not interpreted as running status.
    if (bytes.empty() || !isStatus(bytes[0]))
        return 0;
    std::uint32_t n = 1;
    while (n < bytes.size() && !isStatus(bytes[n]))
        ++n;
    // The scan stops at the end byte because that is a status byte, but it belongs to the message.
    // For F0 01 02 F7 90 the scan stops at 3 and this makes it 4; for 90 3C 40 80 the length stays
    // 3.
    if (bytes[0] == kSysexStart && n < bytes.size() && bytes[n] == kSysexEnd)
        ++n;
    return n;
}

bool QNL_IOProcessor::PassThisMessage(std::span<const std::uint8_t> message)
{
    // Only status 0x90 is held back, that is, note-ons on the first channel; other messages pass
    // unchanged.
    if (message.empty() || message[0] != 0x90)
        return true;
    const QNL_DriverKeyset* keyset = model_ ? model_->SelectedKeyset() : nullptr;
    if (!std::ranges::equal(message, kHUIPing) || !keyset || keyset->Signature() != kHUIHostSignature)
        return false;
    // The flag is set directly and not through SetHUIMode, which would send a ping of its own in
    // addition to the one about to pass.
    huiMode_ = true;
    return true;
}

std::uint32_t QNL_IOProcessor::PreprocessOutput(const platform::midi::MidiPacketList& list, std::uint8_t* out,
                                                std::uint32_t capacity)
{
    const QNL_DriverKeyset* keyset = model_ ? model_->SelectedKeyset() : nullptr;
    QNL_Driver_MIDIUnampper* unmapper = keyset ? keyset->Unmapper() : nullptr;
    std::uint32_t written = 0;
    for (const platform::midi::MidiPacket& packet : list) {
        std::span<const std::uint8_t> rest = packet.data;
        // Ends at the end of the packet or at bytes that do not begin with a status; the next
        // packet is then read from its own start.
        while (const std::uint32_t n = CalcNextMessageLength(rest)) {
            const std::span<const std::uint8_t> message = rest.first(n);
            rest = rest.subspan(n);
            CheckForExternalIDRequest(message);
            if (!IsWholeMessage(message))
                continue;
            // Zero means the unmapper had no translation, and the message itself is then
            // considered. Otherwise the translated bytes are already in the output and the
            // original is left out.
            const std::uint32_t mapped = unmapper ? unmapper->UnmapMessage(message, std::span(out + written, capacity - written)) : 0;
            if (mapped != 0) {
                written += mapped;
            } else if (PassThisMessage(message)) {
                // Written as a subtraction so that it cannot overflow. With a capacity of 8 and 6
                // bytes written, a message of 3 does not fit in the 2 left: the result is 6, which
                // ends on a whole message, and the rest of the list is not looked at.
                if (n > capacity - written)
                    return written;
                std::memcpy(out + written, message.data(), n);
                written += n;
            }
        }
    }
    return written;
}

void QNL_IOProcessor::SetHUIMode(bool on)
{
    // Without this test a repeated call would send the ping or the host mode command again. After
    // PassThisMessage has let a host's ping through, switching on sends nothing.
    if (on == huiMode_)
        return;
    huiMode_ = on;
    if (on)
        DispatchOutputMessage(kHUIPing);
    else
        SendHostModeCommand();
}

void QNL_IOProcessor::DispatchOutputMessage(std::span<const std::uint8_t> bytes)
{
    (void)QNLMIDIDriverBase::MIDIToHardware(bytes.data(), std::uint32_t(bytes.size()));
}

void QNL_IOProcessor::MIDIToHost(std::span<const std::uint8_t> records)
{
    if (records.empty())
        return;
    // Records go through the current processor when there is one, and otherwise straight to the
    // driver base, so they are not lost while no processor exists.
    if (QNL_IOProcessor* io = IOProcessor())
        io->DeliverToHost(records);
    else
        QNLMIDIDriverBase::MIDIToHost(records.data(), records.size());
}

void QNL_IOProcessor::DeliverToHost(std::span<const std::uint8_t> records)
{
    QNLMIDIDriverBase::MIDIToHost(records.data(), records.size());
}

// ---------------------------------------------------------------------------
// The application in front

void QNL_IOProcessor::CheckForProcessChange()
{
    // Tested before the observer is asked, because asking clears its changed flag; a change that
    // arrives before the model is kept for a later check.
    if (!model_)
        return;
    std::uint32_t signature = 0;
    std::optional<std::string> bundleID;
    if (!CFWorkspace_FrontApplicationSignatureAndID(&signature, &bundleID))
        return;
    // Remembered because the editor may have changed the selection: on leaving it, the keyset is
    // selected again even when its index is the same.
    const bool wasEditing = editMode_;
    if (editMode_ && signature != EditorSignature())
        editMode_ = false;
    // Still set only if the editor was in front before and still is, so nothing has to change.
    if (editMode_)
        return;
    if (signature == EditorSignature()) {
        editMode_ = true;
        SendCurrentControlInfoMessage();
        // Shows the keyset of the control touched last, the same one the message just sent names
        // to the editor.
        model_->SetSelectedKeysetIndex(currentControl_[0]);
        forceKeysetSwitch_ = false;
        return;
    }
    std::uint32_t index = 0;
    // An application without a signature of its own can be told apart only by its bundle
    // identifier. With neither, the current keyset stays and a forced switch remains pending.
    if (signature == platform::kUnknownSignature) {
        if (!bundleID || bundleID->empty())
            return;
        index = model_->KeysetIndexForBundleID(*bundleID);
    } else {
        index = model_->KeysetIndexForSignature(signature);
    }
    // When keyset 2 is selected and the new application also maps to 2, nothing is done and held
    // actions go on. A forced switch, a return from the editor or a missing active keyset causes
    // the selection even then.
    if (forceKeysetSwitch_ || index != model_->SelectedKeysetIndex() || wasEditing || !model_->ActiveKeyset()) {
        // Runs before the selection changes, so what the old keyset's actions still hold is ended
        // first.
        RunTerminator();
        model_->SetSelectedKeysetIndex(index);
    }
    forceKeysetSwitch_ = false;
}

// ---------------------------------------------------------------------------
// Termination and events

void QNL_IOProcessor::AddToTerminationQueue(QNL_NeedsTermination* object)
{
    terminationQueue_->Add(object);
}

void QNL_IOProcessor::RemoveFromTerminationQueue(QNL_NeedsTermination* object)
{
    terminationQueue_->Remove(object);
}

void QNL_IOProcessor::RunTerminator()
{
    terminationQueue_->Run();
}

void QNL_IOProcessor::PostKeyEvent(std::uint16_t keyCode, std::uint16_t modifiers, bool down)
{
    poster_->PostKeystroke(keyCode, modifiers, down);
}

void QNL_IOProcessor::PostMouseStartEvent(platform::Point point, std::uint16_t modifiers, bool button)
{
    poster_->PostMouseStartEvent(point, modifiers, button);
}

void QNL_IOProcessor::PostMouseContinueEvent(platform::Point point, std::uint16_t modifiers, bool button)
{
    poster_->PostMouseContinueEvent(point, modifiers, button);
}

void QNL_IOProcessor::PostHorizontalScrollWheelContinueEvent(int amount)
{
    poster_->PostHorizontalScrollWheelContinueEvent(amount);
}

void QNL_IOProcessor::PostVerticalScrollWheelContinueEvent(int amount)
{
    poster_->PostVerticalScrollWheelContinueEvent(amount);
}

void QNL_IOProcessor::PostMouseEndEvent(platform::Point point, std::uint16_t modifiers, bool button)
{
    poster_->PostMouseEndEvent(point, modifiers, button);
}

// ---------------------------------------------------------------------------
// Messages from the other processes

void QNL_IOProcessor::HandleExternalMessage(std::uint32_t id, std::span<const std::uint8_t> data)
{
    switch (MessageID(id)) {
    case MessageID::ChEK: {
        SKeysetIndexSpec record;
        // A record that does not deserialize changes nothing; no error is reported to the sender.
        if (model_ && record.Deserialize(data))
            model_->SetSelectedKeysetIndex(record.keysetIndex());
        break;
    }
    case MessageID::ChEL: {
        SLayerIndexSpec record;
        if (model_ && record.Deserialize(data))
            model_->SetSelectedLayerIndex(record.layerIndex());
        break;
    }
    case MessageID::QDat:
        HandleServerDataMessage(data);
        break;
    case MessageID::QCtl:
        HandleControlChange(data);
        break;
    default:
        break;
    }
}

void QNL_IOProcessor::HandleControlChange(std::span<const std::uint8_t> data)
{
    SControlSpec record;
    if (!record.Deserialize(data))
        return;
    // Only group and control are replaced: the message carries no keyset or layer, so those keep
    // the values of the last touch. This happens without a model too.
    currentControl_[2] = record.group();
    currentControl_[3] = record.control();
    if (model_)
        model_->SetControlValueAndDisplay(record.group(), record.control(), record.axis(), record.value());
}

std::span<const std::uint8_t> QNL_IOProcessor::NextMessage(std::span<const std::uint8_t> bytes, std::size_t& at)
{
    // Skips data bytes that belong to no message. In 90 3C 40 3D 40 the first call returns three
    // bytes, and the second skips 3D 40 and finds nothing.
    while (at < bytes.size() && !isStatus(bytes[at]))
        ++at;
    if (at >= bytes.size())
        return {};
    std::size_t length = 0;
    if (bytes[at] == kSysexStart) {
        const auto end = std::find(bytes.begin() + std::ptrdiff_t(at), bytes.end(), kSysexEnd);
        if (end == bytes.end())
            return {};
        // Counts both the start and the end byte: with the start at 2 and the end at 7 the length
        // is 6.
        length = std::size_t(end - bytes.begin()) - at + 1;
    } else {
        // An end byte without a start is a message of one byte, so the caller can step over it.
        length = 1 + (bytes[at] == kSysexEnd ? 0 : MIDIDataBytesAfter(bytes[at]));
    }
    // A message cut off by the end of the data is not returned; the empty result ends the caller's
    // loop, just as reaching the end does.
    if (length > bytes.size() - at)
        return {};
    const std::span<const std::uint8_t> message = bytes.subspan(at, length);
    at += length;
    return message;
}

void QNL_IOProcessor::HandleServerDataMessage(std::span<const std::uint8_t> data)
{
    SServerSpec record;
    if (!record.Deserialize(data))
        return;
    std::uint8_t output[kServerOutputBytes];
    std::uint32_t collected = 0;
    std::size_t at = 0;
    for (auto message = NextMessage(record.bytes(), at); !message.empty(); message = NextMessage(record.bytes(), at)) {
        // Whole messages only: the first that would not fit ends the batch.
        if (message.size() > kServerOutputBytes - collected)
            break;
        CheckForExternalSwitchStateUpdates(message);
        CheckForExternalIDRequest(message);
        // The room was checked with the unfiltered size, so the filter must not write more bytes
        // than the message has. It returns the number written, and a message it removes adds
        // nothing.
        collected += FilterDisplayMessages(message, output + collected);
    }
    // Nothing is sent when the batch was empty or the filter removed it completely.
    if (collected != 0)
        DispatchOutputMessage(std::span(output, collected));
}

// ---------------------------------------------------------------------------
// The editor's model changes

QNL_DriverControl* QNL_IOProcessor::ControlAt(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                                              std::uint32_t control) const
{
    return model_ ? model_->ControlAt(keyset, layer, group, control) : nullptr;
}

void QNL_IOProcessor::UpdateControlAction(const platform::PlistDictionary& action, std::uint32_t keyset,
                                          std::uint32_t layer, std::uint32_t group, std::uint32_t control)
{
    QNL_DriverControl* target = ControlAt(keyset, layer, group, control);
    if (!target)
        return;
    QNL_DriverStandardActions* factory = QNL_DriverStandardActions::ActionCreator();
    // An archive that yields no action, or a missing factory, clears the control's action instead
    // of keeping the old one.
    target->SetAction(factory ? factory->CreateActionFromArchive(action, target) : nullptr);
}

void QNL_IOProcessor::UpdateDisplayAction(const platform::PlistDictionary& action, std::uint32_t keyset,
                                          std::uint32_t layer, std::uint32_t group, std::uint32_t display)
{
    QNL_DriverControl* target = model_ ? model_->DisplayAt(keyset, layer, group, display) : nullptr;
    if (!target)
        return;
    QNL_DriverStandardActions* factory = QNL_DriverStandardActions::ActionCreator();
    std::unique_ptr<QNL_DriverAction> made = factory ? factory->CreateActionFromArchive(action, target) : nullptr;
    // A display keeps its action when the dictionary names a control's action.
    if (!made) {
        // Three outcomes: no action made clears the display, a display function replaces its
        // action, and an action of another type is discarded when this function returns.
        target->SetAction(nullptr);
    } else if ((made->ActionType() & kDisplayFunctionMask) == kDisplayFunctionCode) {
        target->SetAction(std::move(made));
        // The new function may want other observations of the newer video
        // editor: its support is asked for again at the next activation.
        QNL_DriverBuiltInProceduralAction::ClassDeactivate();
    }
}

void QNL_IOProcessor::UpdateControlLatch(bool latched, std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                                         std::uint32_t control)
{
    if (QNL_DriverControl* target = ControlAt(keyset, layer, group, control))
        target->SetLatched(latched);
}

void QNL_IOProcessor::UpdateControlColor(std::uint32_t color, std::uint32_t keyset, std::uint32_t layer,
                                         std::uint32_t group, std::uint32_t control)
{
    if (QNL_DriverControl* target = ControlAt(keyset, layer, group, control))
        target->SetColor(color, true);
}

void QNL_IOProcessor::UpdateControlBrightness(std::uint32_t brightness, std::uint32_t keyset, std::uint32_t layer,
                                              std::uint32_t group, std::uint32_t control)
{
    if (QNL_DriverControl* target = ControlAt(keyset, layer, group, control))
        target->SetBrightness(brightness, true);
}

void QNL_IOProcessor::UpdateJogSensitivity(std::uint32_t sensitivity, std::uint32_t keyset, std::uint32_t layer,
                                           std::uint32_t group, std::uint32_t control)
{
    if (QNL_DriverControl* target = ControlAt(keyset, layer, group, control))
        target->SetSensitivity(sensitivity);
}

void QNL_IOProcessor::UpdateControlUserName(const char* name, std::uint32_t keyset, std::uint32_t layer,
                                            std::uint32_t group, std::uint32_t control)
{
    if (QNL_DriverControl* target = ControlAt(keyset, layer, group, control))
        target->SetUserName(name);
}

void QNL_IOProcessor::ModifierFunctionChanged(std::uint32_t value)
{
    if (model_)
        model_->SetModifierFunction(value);
}

void QNL_IOProcessor::HandleAddKeysetMessage(std::uint32_t index, const platform::PlistDictionary& archive)
{
    std::unique_ptr<QNL_DriverKeyset> keyset = model_ ? model_->CreateKeysetFromArchive(archive) : nullptr;
    // The keyset is built before anything is touched, so an unusable archive leaves the model and
    // the held actions as they are.
    if (!keyset)
        return;
    RunTerminator();
    // Selects the index that InsertKeyset returns, not the one requested, so the two need not
    // agree.
    model_->SetSelectedKeysetIndex(model_->InsertKeyset(index, std::move(keyset)));
}

void QNL_IOProcessor::HandleUpdateKeysetMessage(std::uint32_t index, const platform::PlistDictionary& archive)
{
    std::unique_ptr<QNL_DriverKeyset> keyset = model_ ? model_->CreateKeysetFromArchive(archive) : nullptr;
    // Replaces existing keysets only: with 5 keysets the last valid index is 4, and 5 is ignored.
    if (!keyset || index >= model_->NumKeysets())
        return;
    RunTerminator();
    if (model_->UpdateKeyset(index, std::move(keyset)))
        model_->SetSelectedKeysetIndex(index);
}

void QNL_IOProcessor::HandleDeleteKeysetMessage(std::uint32_t index)
{
    if (!model_ || index >= model_->NumKeysets())
        return;
    // Has to be found out before the deletion, while the index still names this keyset.
    const bool deletesActive = model_->KeysetAt(index) == model_->ActiveKeyset();
    // The actions must be ended while their keyset still exists. Deleting another keyset does not
    // disturb what the active one holds.
    if (deletesActive)
        RunTerminator();
    model_->DeleteKeysetAt(index);
    // If the deletion left no active keyset, the index the model now holds is selected anew.
    if (!model_->ActiveKeyset())
        model_->SetSelectedKeysetIndex(model_->SelectedKeysetIndex());
}

// ---------------------------------------------------------------------------
// Messages to the editor and clients

void QNL_IOProcessor::GetCurrentControlInfo(std::uint32_t* keyset, std::uint32_t* layer, std::uint32_t* group,
                                            std::uint32_t* control) const
{
    *keyset = currentControl_[0];
    *layer = currentControl_[1];
    *group = currentControl_[2];
    *control = currentControl_[3];
}

platform::MessageBytes QNL_IOProcessor::GetCurrentControlInfoRef() const
{
    // The same record that SendCurrentControlInfoMessage sends unasked, here returned as bytes to
    // answer a request.
    SCurrentControlInfoSpec record(currentControl_[0], currentControl_[1], currentControl_[2], currentControl_[3]);
    const auto bytes = record.Serialize();
    return platform::MessageBytes(bytes.begin(), bytes.end());
}

platform::MessageBytes QNL_IOProcessor::HandleConnectStatusRequest() const
{
    QNLMIDIDriverBase* driver = QNLMIDIDriverBase::Driver();
    // Four bytes with the state in the first: 1 0 0 0 when connected, four zeros when not or when
    // there is no driver. Written byte by byte, the layout does not depend on the machine's byte
    // order.
    return platform::MessageBytes {std::uint8_t(driver && driver->IsConnected() ? 1 : 0), 0, 0, 0};
}

void QNL_IOProcessor::SendConnectStateMessage()
{
    QNLMIDIDriverBase* driver = QNLMIDIDriverBase::Driver();
    if (messenger_)
        (void)messenger_->SendConnectStateMessage(EditorSignature(), driver && driver->IsConnected());
}

void QNL_IOProcessor::SendCurrentControlInfoMessage()
{
    SCurrentControlInfoSpec record(currentControl_[0], currentControl_[1], currentControl_[2], currentControl_[3]);
    if (messenger_)
        (void)messenger_->SendCFMessage(std::uint32_t(MessageID::CurC), EditorSignature(), record);
}

void QNL_IOProcessor::SendControlStateMessage(std::uint32_t id, std::uint32_t target, std::uint32_t group,
                                              std::uint32_t control, std::uint32_t axis, int value)
{
    // The record takes the value before the axis, the reverse of this method's parameters; both
    // are integers, so a swap would compile unnoticed.
    SControlSpec record(group, control, value, axis);
    if (messenger_)
        (void)messenger_->SendCFMessage(id, target, record);
}

void QNL_IOProcessor::SendServerMessage(std::uint32_t target, std::span<const std::uint8_t> bytes)
{
    if (messenger_)
        (void)messenger_->SendServerMessage(target, bytes);
}

// ---------------------------------------------------------------------------
// Requests to the background assistant

QNL_RequestResult QNL_IOProcessor::RequestGlobalMouse(platform::Point& point)
{
    // Without a messenger the request fails at once and the point is left untouched; the other
    // requests below that return a result follow the same rule.
    return messenger_ ? messenger_->RequestGlobalMouse(point) : QNL_RequestResult::Failed;
}

QNL_RequestResult QNL_IOProcessor::RequestPositionAndSizeForWindowName(const std::string& name, bool partial,
                                                                       platform::Point& point, platform::Size& size)
{
    return messenger_ ? messenger_->RequestPositionAndSizeForWindowName(name, partial, point, size)
                      : QNL_RequestResult::Failed;
}

QNL_RequestResult QNL_IOProcessor::RequestPositionAndSizeForTargetWindow(
    std::span<const QNL_Driver_TargetWindowInfo> windows, std::uint32_t& index, platform::Point& point,
    platform::Size& size)
{
    return messenger_ ? messenger_->RequestPositionAndSizeForTargetWindow(windows, index, point, size)
                      : QNL_RequestResult::Failed;
}

QNL_RequestResult QNL_IOProcessor::RequestValueOfElementWithID(std::uint32_t element, std::uint32_t& value)
{
    return messenger_ ? messenger_->RequestValueOfElementWithID(element, value) : QNL_RequestResult::Failed;
}

QNL_RequestResult QNL_IOProcessor::RequestPositionOfElementWithID(std::uint32_t element, platform::Point& point)
{
    return messenger_ ? messenger_->RequestPositionOfElementWithID(element, point) : QNL_RequestResult::Failed;
}

QNL_RequestResult QNL_IOProcessor::RequestParentPositionOfElementWithID(std::uint32_t element, platform::Point& point)
{
    return messenger_ ? messenger_->RequestParentPositionOfElementWithID(element, point) : QNL_RequestResult::Failed;
}

std::int32_t QNL_IOProcessor::RequestPressAXButtonWithID(std::uint32_t element)
{
    // This call and the next report a numeric send status, so a missing messenger is expressed as
    // having no port.
    return messenger_ ? messenger_->RequestPressAXButtonWithID(element) : QNL_SendStatusNoPort;
}

std::int32_t QNL_IOProcessor::RequestActivateNewEditor(bool resetCache, bool observeTimecode, bool observeClip)
{
    return messenger_ ? messenger_->RequestActivateNewEditor(resetCache, observeTimecode, observeClip)
                      : QNL_SendStatusNoPort;
}

void QNL_IOProcessor::TellAssistant(MessageID id)
{
    // Sent with no payload, and the send result is dropped: the callers do not learn whether the
    // assistant got the message.
    if (messenger_)
        (void)messenger_->SendToAssistant(id, {});
}

void QNL_IOProcessor::RequestResetNewEditorPaths()
{
    TellAssistant(MessageID::QXRs);
}

void QNL_IOProcessor::RequestStopObserving()
{
    TellAssistant(MessageID::QStO);
}

void QNL_IOProcessor::BuildPathToElementWithID(std::uint32_t element)
{
    if (messenger_)
        (void)messenger_->BuildPathToElementWithID(element);
}

void QNL_IOProcessor::RequestObserveNewEditorClipSelection()
{
    TellAssistant(MessageID::QObE);
}

void QNL_IOProcessor::RequestObserveNewEditorTimelineTimecode()
{
    TellAssistant(MessageID::QObT);
}

void QNL_IOProcessor::HandleNewEditorClipChange(const char* text)
{
    // The text goes to the action class and not to one control, so this processor need not know
    // which displays show it.
    QNL_DriverBuiltInLCDDisplayAction::SelectedClipChanged(text);
}

void QNL_IOProcessor::HandleNewEditorTimelineTimecodeChange(const char* text)
{
    QNL_DriverBuiltInTimecodeDisplayAction::TimecodeChanged(text);
}
