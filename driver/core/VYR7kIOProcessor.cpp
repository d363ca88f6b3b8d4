/*
 * Turns surface messages into group, control and value events, and applies the editor's and local
 * clients' messages to the selected keyset. The peripheral statuses steer nearly everything: which
 * decoders run, which identity request is sent and which replies count. The timer task sends
 * requests and IdentityReplyArrived records the answers; the two share the identified flag and the
 * request and reply times, from which a dead link is recognised. Panel bank changes are stored in
 * the keyset, where the next decoding picks them up. Client display messages are either copied
 * through or held back, depending on what the selected layer shows.
 */
#include "driver/core/VYR7kIOProcessor.h"

#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/actions/QNL_EventPoster.h"
#include "driver/actions/QNL_MIDIMessageZone.h"
#include "driver/actions/VYR7k_DriverStandardActions.h"
#include "driver/core/QNL_EtherMidiDriverBase.h"
#include "driver/core/VYR7100Protocol.h"
#include "driver/core/VYR7kEtherMIDIDriver.h"
#include "driver/core/VYR7kMessenger.h"
#include "driver/model/DrevikCodec.h"
#include "driver/model/FramoraCodec.h"
#include "driver/model/IrisyneCodec.h"
#include "driver/model/OstrelCodec.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverDisplayControl.h"
#include "driver/model/SpanloCodec.h"
#include "driver/model/VYR7100Codec.h"
#include "driver/model/VYR7kSurfaceMessageTables.h"
#include "driver/model/WayvernCodec.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "driver/model/VYR7k_DriverModelData.h"
#include "driver/model/VYR7k_DriverStandardControls.h"
#include "ipc/ArchiveKeys.h"
#include "ipc/MessagePortProtocol.h"
#include "ipc/SIncommingLongArraySpec.h"
#include "ipc/SMessageSpec.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"

#include <algorithm>
#include <cstring>

namespace {

// The LCD-button panel working alone: its identity request, and the
// command that stops it answering its own lamps (alone, or through the
// main unit).
constexpr std::array<std::uint8_t, 5> kFramoraIDRequest = {0xF0, 0x15, 0x27, 0x08, 0xF7};
constexpr std::array<std::uint8_t, 6> kFramoraAloneLocalOff = {0xF0, 0x15, 0x27, 0x05, 0x01, 0xF7};
constexpr std::array<std::uint8_t, 7> kFramoraLocalOff = {0xF0, 0x15, 0x25, 0x54, 0x05, 0x01, 0xF7};

// Groups of the panel's bank buttons: bank, parameter bank (F buttons) and
// action bank (parameter buttons, five banks).
constexpr std::uint32_t kFramoraBankGroup = 37;
constexpr std::uint32_t kFramoraParamBankGroup = 38;
constexpr std::uint32_t kFramoraActionBankGroup = 39;
constexpr std::uint32_t kFramoraActionBanks = 5;

constexpr std::array<std::uint8_t, 3> kIrisyneAloneHeader = {0xF0, 0x15, 0x28};
// Selector bytes of the colour-grading unit's two display rows.
constexpr std::uint8_t kIrisyneUpperRow = 0x00;
constexpr std::uint8_t kIrisyneLowerRow = 0x40;
// Main-unit LCD positions from 40 on are its second line.
constexpr std::uint8_t kSecondLinePosition = 0x28;
constexpr std::uint8_t kIrisyneTextCommand = 0x01;
constexpr std::uint8_t kIrisyneBlankCommand = 0x02;

bool startsWith(std::span<const std::uint8_t> message, std::span<const std::uint8_t> header)
{
    // The size test must come first: std::equal reads as many bytes of the message as the header
    // has.
    return message.size() >= header.size() && std::equal(header.begin(), header.end(), message.begin());
}

// The colour-grading unit's LCD line for its row selector: 2 and 4 for the
// upper and lower rows.
std::uint32_t IrisyneLine(std::uint8_t selector)
{
    return selector == kIrisyneLowerRow ? 4 : 2;
}

bool IsIrisyneRow(std::uint8_t selector)
{
    return selector == kIrisyneUpperRow || selector == kIrisyneLowerRow;
}

} // namespace

VYR7kIOProcessor::VYR7kIOProcessor() : VYR7kIOProcessor(std::make_unique<QNL_EventPoster>()) {}

VYR7kIOProcessor::VYR7kIOProcessor(std::unique_ptr<QNL_EventPoster> poster) : QNL_IOProcessor(std::move(poster))
{
    // The two factories are made here because a virtual call from the base constructor would not
    // reach this class's overrides.
    MakeControlCreator();
    MakeActionCreator();
    messagePool_ = std::make_unique<QNL_MIDIMessageZone>();
    ReadModelAndStatuses();
    // The messenger comes last, so that no editor message can arrive through it before the model
    // and the statuses are in place.
    messenger_ = std::make_unique<VYR7kMessenger>(this, QNL_VYR7kCFMessagePortName, QNL_VYR7kServerCFMessagePortName);
}

VYR7kIOProcessor::~VYR7kIOProcessor()
{
    // The keysets go while this object's panel state still answers them.
    Stop();
    model_.reset();
}

void VYR7kIOProcessor::ReadModelAndStatuses()
{
    namespace keys = archive_keys;
    const platform::PlistDictionary domain = platform::Preferences::readDomain(VYR7kEtherMIDIDriver::kPreferencesDomain);
    const platform::PlistDictionary* archive = domain.dictionary(keys::preferences::kModelData);
    // The model always exists after this step: without an archive in the preferences it starts
    // from its defaults.
    if (archive)
        model_ = std::make_unique<VYR7k_DriverModelData>(*archive);
    else
        model_ = std::make_unique<VYR7k_DriverModelData>();

    // (key, setter) of each status.
    using Setter = void (VYR7kPeripheralStatus::*)(std::uint32_t);
    const std::pair<const char*, Setter> kStatuses[] = {
        {keys::model::kIrisyneStatus, &VYR7kPeripheralStatus::SetIrisyneStatus},
        {keys::model::kFramoraStatus, &VYR7kPeripheralStatus::SetFramoraStatus},
        {keys::model::kWayvernStatus, &VYR7kPeripheralStatus::SetWayvernStatus},
    };
    // All three from the top level, or all three from the model archive.
    const bool topLevel = std::ranges::all_of(kStatuses, [&](const auto& s) { return domain.contains(s.first); });
    const platform::PlistDictionary* place = topLevel ? &domain : archive;
    // With neither a full top-level set nor an archive, the statuses keep the values they were
    // constructed with.
    if (!place)
        return;
    for (const auto& [key, set] : kStatuses) {
        // A key without a readable number leaves its own status unchanged and does not stop the
        // others.
        if (const auto value = place->number<std::int32_t>(key))
            (peripheralStatus_.*set)(std::uint32_t(*value));
    }
}

VYR7k_DriverKeyset* VYR7kIOProcessor::SelectedKeyset() const
{
    // Null covers three cases: no model, no selected keyset, or a keyset of another type. Callers
    // must test for it.
    return model_ ? dynamic_cast<VYR7k_DriverKeyset*>(model_->SelectedKeyset()) : nullptr;
}

bool VYR7kIOProcessor::AnyUnitAlone() const
{
    return peripheralStatus_.IrisyneStatus() == VYR7kPeripheralStatus::kStandalone
        || peripheralStatus_.FramoraStatus() == VYR7kPeripheralStatus::kStandalone
        || peripheralStatus_.WayvernStatus() == VYR7kPeripheralStatus::kStandalone;
}

// ---------------------------------------------------------------------------
// The link

void VYR7kIOProcessor::TimerWorkTask(void* info)
{
    const double now = platform::absoluteTime();
    auto* driver = dynamic_cast<QNL_EtherMidiDriverBase*>(QNLMIDIDriverBase::Driver());
    if (!driver || driver->IsHostSleeping())
        return;
    // These two units send no identity reply, so the test below would take their silence for a
    // dead link. The LCD-button panel working alone does answer and stays under the keep-alive.
    const bool unitAloneWithoutKeepAlive = peripheralStatus_.IrisyneStatus() == VYR7kPeripheralStatus::kStandalone
        || peripheralStatus_.WayvernStatus() == VYR7kPeripheralStatus::kStandalone;
    if (identified_ && !unitAloneWithoutKeepAlive && now - lastRequestTime_ >= kKeepAliveInterval) {
        // A request newer than the last reply is still unanswered. For example, a request at 10.0
        // s answered at 10.1 leads to a new request at 12.0; if that one gets no reply, the task
        // at 14.0 finds 12.0 > 10.1 and resets the socket instead of asking again.
        if (lastRequestTime_ > lastReplyTime_) {
            awaitingReplyAfterReset_ = true;
            resetTime_ = now;
            platform::log::error("%.3f - VYR7kIOProcessor::TimerWorkTask () no reply for 2 seconds - resetting\n", now);
            char address[CSocketDeviceDriver::kAddressLength];
            std::uint32_t port = 0;
            // The current address and port are read back from the driver so that the reset
            // reconnects to the same surface.
            driver->GetAddressAndPort(address, &port);
            HandleResetSocketMessage(address, port);
            return;
        }
        SendIDRequest();
    }
    // After a reset at 14.0 s the shared task keeps running until 15.0, then is held back for as
    // long as the socket is unconnected. The flag starts out true and the reset time at 0, so the
    // same test also applies before the first identification.
    if (!identified_ && awaitingReplyAfterReset_ && !driver->IsConnected() && now - resetTime_ > kResetGrace)
        return;
    QNL_IOProcessor::TimerWorkTask(info);
}

void VYR7kIOProcessor::SendHostModeCommand()
{
    DispatchOutputMessage(VYR_7100_SpecialMode1_Command);
}

void VYR7kIOProcessor::SendIDRequest()
{
    // Stamped before the early return too, so it is the time of the last attempt, whether or not
    // bytes went out.
    lastRequestTime_ = platform::absoluteTime();
    // A colour-grading or trackball unit working alone does not answer.
    if (peripheralStatus_.IrisyneStatus() == VYR7kPeripheralStatus::kStandalone
        || peripheralStatus_.WayvernStatus() == VYR7kPeripheralStatus::kStandalone) {
        // No reply will come to set this flag, so it is set at once. IdentityReplyArrived is not
        // run on this path.
        identified_ = true;
        return;
    }
    if (peripheralStatus_.FramoraStatus() == VYR7kPeripheralStatus::kStandalone)
        DispatchOutputMessage(kFramoraIDRequest);
    else
        DispatchOutputMessage(VYR_7100_IDReq_Command);
}

void VYR7kIOProcessor::SendFramoraLocalOff()
{
    // The panel is addressed with its own header when alone and through the main unit otherwise;
    // the wrong form would name a different unit.
    if (peripheralStatus_.FramoraStatus() == VYR7kPeripheralStatus::kStandalone)
        DispatchOutputMessage(kFramoraAloneLocalOff);
    else
        DispatchOutputMessage(kFramoraLocalOff);
}

void VYR7kIOProcessor::HandleResetSocketMessage(const char* address, std::uint32_t port)
{
    platform::log::error("VYR7kIOProcessor::HandleResetSocketMessage()");
    if (auto* driver = dynamic_cast<QNL_EtherMidiDriverBase*>(QNLMIDIDriverBase::Driver())) {
        // Forgetting the identification makes the next reply count as a first one, so
        // IdentityReplyArrived again sends the panel's local-off command and the connect state. It
        // also stops the keep-alive from firing until then.
        identified_ = false;
        driver->ResetSocket(address, port);
    }
}

bool VYR7kIOProcessor::MessageIsIDReply(std::span<const std::uint8_t> message)
{
    // Must match the choice in SendIDRequest: the panel alone is asked with its own request and so
    // is recognised by its own reply.
    if (peripheralStatus_.FramoraStatus() == VYR7kPeripheralStatus::kStandalone)
        return MessageIsVYRFramoraIDReply(message);
    return MessageIsVYR7100IDReply(message).has_value();
}

void VYR7kIOProcessor::IdentityReplyArrived()
{
    // Every reply, including those to keep-alive requests, refreshes these two; the steps after
    // the test run once per identification.
    awaitingReplyAfterReset_ = false;
    lastReplyTime_ = platform::absoluteTime();
    if (identified_)
        return;
    identified_ = true;
    if (peripheralStatus_.FramoraStatus() != VYR7kPeripheralStatus::kAbsent)
        SendFramoraLocalOff();
    SendConnectStateMessage();
}

// ---------------------------------------------------------------------------
// Decoding

std::optional<SurfaceEvent> VYR7kIOProcessor::Decode(std::span<const std::uint8_t> message) const
{
    const std::uint32_t irisyne = peripheralStatus_.IrisyneStatus();
    const std::uint32_t framora = peripheralStatus_.FramoraStatus();
    const std::uint32_t wayvern = peripheralStatus_.WayvernStatus();
    std::optional<SurfaceEvent> event;
    // The main unit and the units decoded only through it are tried just when no unit works alone.
    // The first decoder that accepts the message wins, so the order of the list matters if two
    // could accept the same bytes.
    if (!AnyUnitAlone()) {
        using Decoder = std::optional<SurfaceEvent> (*)(std::span<const std::uint8_t>);
        for (Decoder decode : {&VYR7100MsgToGroupControlAndValue, &VYR_DrevikMsgToGroupControlAndValue,
                               &VYR_OstrelMsgToGroupControlAndValue, &VYR_SpanloMsgToGroupControlAndValue}) {
            if ((event = decode(message)))
                return event;
        }
    }
    // The status is handed to the decoder along with the message. A decoder that refuses leaves
    // `event` empty, so the next unit starts from a clean result.
    if (irisyne != VYR7kPeripheralStatus::kAbsent && (event = VYRIrisyneMsgToGroupControlValueAndAxis(message, irisyne)))
        return event;
    if (wayvern != VYR7kPeripheralStatus::kAbsent && (event = VYR_WayvernMsgToGroupControlAndValue(message, wayvern)))
        return event;
    // The panel's buttons mean different controls in different banks, so its decoder needs the
    // three current banks. Without a selected keyset its messages stay undecoded.
    if (const VYR7k_DriverKeyset* keyset = SelectedKeyset(); keyset && framora != VYR7kPeripheralStatus::kAbsent)
        event = VYR_FramoraMsgToGroupControlAndValue(message, keyset->GetFramoraBank(), keyset->GetFramoraParamBank(),
                                                     keyset->GetFramoraActionBank(), framora);
    return event;
}

bool VYR7kIOProcessor::ParseMessage(std::span<const std::uint8_t> message, SurfaceEvent& event)
{
    if (const std::optional<SurfaceEvent> decoded = Decode(message)) {
        // With a group of 10 controls, numbers 0 to 9 pass and control 10 has its group replaced
        // by kNoSurfaceGroup. The method still returns true, so the message counts as handled.
        event = *decoded;
        // Some units number their switches past their group's controls: such
        // a press names no control and is consumed.
        if (event.control >= ControlsInGroup(event.group))
            event.group = kNoSurfaceGroup;
        return true;
    }
    // Only a message that no decoder took is tested as an identity reply. It updates the link
    // state but carries no event, hence the false below.
    if (MessageIsIDReply(message))
        IdentityReplyArrived();
    return false;
}

void VYR7kIOProcessor::HandleSpecialButtonFunction(std::uint32_t group, std::uint32_t control, int)
{
    VYR7k_DriverKeyset* keyset = SelectedKeyset();
    if (!keyset)
        return;
    // The new bank takes effect with the next message, because Decode reads the banks from the
    // keyset each time. The button's value is not looked at.
    if (group == kFramoraBankGroup)
        keyset->SetFramoraBank(control);
    else if (group == kFramoraParamBankGroup)
        keyset->SetFramoraParamBank(control);
    else if (group == kFramoraActionBankGroup)
        keyset->SetFramoraActionBank(control % kFramoraActionBanks);
}

// ---------------------------------------------------------------------------
// Messages from the editor

void VYR7kIOProcessor::HandleExternalMessage(std::uint32_t id, std::span<const std::uint8_t> data)
{
    using BankSetter = void (VYR7k_DriverKeyset::*)(std::uint32_t);
    // The three bank messages share one record type, so the switch only picks the setter and the
    // code after it reads the record. Every other case returns inside the switch, so the setter is
    // never null there.
    BankSetter setBank = nullptr;
    switch (MessageID(id)) {
    case MessageID::QCBk:
        setBank = &VYR7k_DriverKeyset::SetFramoraBank;
        break;
    case MessageID::QCPB:
        setBank = &VYR7k_DriverKeyset::SetFramoraParamBank;
        break;
    case MessageID::QCAB:
        setBank = &VYR7k_DriverKeyset::SetFramoraActionBank;
        break;
    case MessageID::QPSC: {
        SThreeIntSpec record;
        // The record holds the statuses in the order colour-grading unit, LCD-button panel,
        // trackball unit. A record that cannot be read changes none of them.
        if (record.Deserialize(data)) {
            peripheralStatus_.SetIrisyneStatus(record.first());
            peripheralStatus_.SetFramoraStatus(record.second());
            peripheralStatus_.SetWayvernStatus(record.third());
        }
        return;
    }
    case MessageID::CrCG:
    case MessageID::UpCG:
    case MessageID::RfCG:
    case MessageID::DlCG:
        HandleFramoraGroupMessage(MessageID(id), data);
        return;
    default:
        QNL_IOProcessor::HandleExternalMessage(id, data);
        return;
    }
    SBankIndexSpec record;
    // A bank message without a selected keyset, or with an unreadable record, is dropped.
    if (VYR7k_DriverKeyset* keyset = SelectedKeyset(); keyset && record.Deserialize(data))
        (keyset->*setBank)(record.bankIndex());
}

void VYR7kIOProcessor::HandleFramoraGroupMessage(MessageID id, std::span<const std::uint8_t> data)
{
    VYR7k_DriverKeyset* keyset = SelectedKeyset();
    if (!keyset)
        return;
    // Deleting names one group and comes as a bank index; the other three messages carry a list of
    // button indices and are read further down.
    if (id == MessageID::DlCG) {
        SBankIndexSpec record;
        if (record.Deserialize(data))
            keyset->DeleteFramoraGroup(record.bankIndex());
        return;
    }
    SIncommingLongArraySpec record;
    if (!record.Deserialize(data))
        return;
    // The record's extra value is used only by the update, where it is passed ahead of the
    // indices. The last branch is RfCG, the only id left of those the caller lets through.
    if (id == MessageID::CrCG)
        keyset->CreateFramoraGroup(record.indices());
    else if (id == MessageID::UpCG)
        keyset->UpdateFramoraGroup(record.extraValue(), record.indices());
    else
        keyset->RemoveFramoraButtonsFromGroups(record.indices());
}

void VYR7kIOProcessor::UpdateControlColor(std::uint32_t color, std::uint32_t keyset, std::uint32_t layer,
                                          std::uint32_t group, std::uint32_t control)
{
    QNL_DriverControl* target = ControlAt(keyset, layer, group, control);
    // The shared handling runs when there is no such control or when it does not accept the
    // colour.
    if (target && target->SetOnColor(color))
        return;
    QNL_IOProcessor::UpdateControlColor(color, keyset, layer, group, control);
}

void VYR7kIOProcessor::UpdateControlOffColor(std::uint32_t color, std::uint32_t keyset, std::uint32_t layer,
                                             std::uint32_t group, std::uint32_t control)
{
    if (QNL_DriverControl* target = ControlAt(keyset, layer, group, control))
        (void)target->SetOffColor(color);
}

void VYR7kIOProcessor::HandleReverseRBButtons(std::uint32_t keyset, bool reversed)
{
    if (auto* model = dynamic_cast<VYR7k_DriverModelData*>(model_.get()))
        model->SetReverseRandBButtonsForKeysetAt(keyset, reversed);
}

void VYR7kIOProcessor::HandleChangeAppEthernetPort(std::uint32_t keyset, int port)
{
    auto* model = dynamic_cast<VYR7k_DriverModelData*>(model_.get());
    // The keyset is looked up first, so an unknown index neither stores a port nor tells the
    // assistant. The assistant gets the keyset's target identifier, not its index.
    const QNL_DriverKeyset* target = model ? model->KeysetAt(keyset) : nullptr;
    if (!target)
        return;
    model->SetEthernetPortForKeysetAt(keyset, port);
    if (messenger_)
        (void)messenger_->SendAppPortMessageToServer(target->TargetID(), port);
}

void VYR7kIOProcessor::CheckForExternalSwitchStateUpdates(std::span<const std::uint8_t> message)
{
    if (model_)
        model_->CheckForExternalSwitchStateUpdates(message);
}

void VYR7kIOProcessor::CheckForExternalIDRequest(std::span<const std::uint8_t> message)
{
    // Overwritten by each message checked, so it speaks for the latest one only.
    externalIDRequestSeen_ = MessageIsVYR7100IDRequest(message);
}

void VYR7kIOProcessor::MakeControlCreator()
{
    controlFactory_ = std::make_unique<VYR7k_DriverStandardControls>();
}

void VYR7kIOProcessor::MakeActionCreator()
{
    actionFactory_ = std::make_unique<VYR7k_DriverStandardActions>();
}

// ---------------------------------------------------------------------------
// Local clients' display messages

bool VYR7kIOProcessor::TakeClientText(std::uint32_t display, std::span<const std::uint8_t> message)
{
    const QNL_DriverKeyset* keyset = model_ ? model_->SelectedKeyset() : nullptr;
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (!keyset || !constants)
        return false;
    // Stays false when the selected layer's line has an action, so a client cannot write over a
    // line that the driver itself is using.
    bool passes = false;
    for (unsigned layer = 0; layer < keyset->LayerCount(); ++layer) {
        auto* line = dynamic_cast<QNL_DriverDisplayControl*>(keyset->DisplayAt(layer, 0, display));
        if (!line || line->Action())
            continue;
        // The client's characters go into the line's text in place.
        std::string text = line->DefaultText();
        // The order of these tests matters: the text is stored in every layer without an action,
        // and only then is the layer compared. Testing the layer first would leave the other
        // layers with their old text.
        if (constants->GetTextForDisplayFromMIDIMessage(0, display, message.data(), std::uint32_t(message.size()), text)
            && line->SetDefaultTextToDisplay(text) && layer == keyset->SelectedLayerIndex())
            passes = true;
    }
    return passes;
}

void VYR7kIOProcessor::BlankLCDDisplay(std::uint32_t display)
{
    const QNL_DriverKeyset* keyset = model_ ? model_->SelectedKeyset() : nullptr;
    if (!keyset)
        return;
    // All layers are visited, not just the selected one, so the old text does not return on a
    // change of layer.
    for (unsigned layer = 0; layer < keyset->LayerCount(); ++layer) {
        QNL_DriverControl* line = keyset->DisplayAt(layer, 0, display);
        if (line && !line->Action())
            (void)line->SetDefaultTextToDisplay("");
    }
}

std::uint32_t VYR7kIOProcessor::FilterDisplayMessages(std::span<const std::uint8_t> message, std::uint8_t* out)
{
    std::optional<std::uint32_t> textDisplay;
    // With the colour-grading unit alone, only its own blank messages touch the stored text; all
    // other messages are passed on unexamined. Its command is byte 3 and its row byte 4, one place
    // earlier than when it is reached through the main unit.
    if (peripheralStatus_.IrisyneStatus() == VYR7kPeripheralStatus::kStandalone) {
        if (message.size() >= 8 && startsWith(message, kIrisyneAloneHeader) && message[3] == kIrisyneBlankCommand
            && IsIrisyneRow(message[4]))
            BlankLCDDisplay(IrisyneLine(message[4]));
    } else if (message.size() >= 6 && startsWith(message, kVYR7kSysexHeader)) {
        switch (message[3]) {
        case std::uint8_t(MainUnitCommand::LCDText):
            // Position 39 still belongs to display 0, position 40 is the first of display 1.
            textDisplay = message[4] < kSecondLinePosition ? 0 : 1;
            break;
        case std::uint8_t(MainUnitCommand::LCDBlank):
            // Only a blank from position 0 empties the stored text. In either case the message
            // itself is still passed on.
            if (message[4] == 0)
                BlankLCDDisplay(0);
            break;
        case std::uint8_t(SurfaceUnit::Irisyne):
            // Bit 0x40 picks the row and bit 0x20 adds one to its display: 0x00 gives 2, 0x20
            // gives 3, 0x40 gives 4 and 0x60 gives 5.
            if (message[4] == kIrisyneTextCommand)
                textDisplay = IrisyneLine(message[5] & kIrisyneLowerRow) + ((message[5] & 0x20) ? 1 : 0);
            else if (message[4] == kIrisyneBlankCommand && IsIrisyneRow(message[5]))
                BlankLCDDisplay(IrisyneLine(message[5]));
            break;
        default:
            break;
        }
    }
    // Returning 0 holds the message back, which happens only to text that the selected layer did
    // not take.
    if (textDisplay && !TakeClientText(*textDisplay, message))
        return 0;
    // The caller's buffer must have room for the whole message, as nothing here limits the length.
    std::memcpy(out, message.data(), message.size());
    return std::uint32_t(message.size());
}
