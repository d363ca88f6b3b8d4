#include "driver/actions/QNL_DriverSpecialAction.h"

#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_MIDIMessage.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverLayer.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "ipc/ArchiveKeys.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <array>

using C = QNL_DriverActionClass;

namespace {

constexpr unsigned kRButtonGroup = 9, kBButtonGroup = 10;
constexpr int kJogStepCap = 15;

QNL_DriverKeyset* keysetOf(const QNL_DriverAction& action)
{
    return action.OwningControl() ? action.OwningControl()->Keyset() : nullptr;
}

} // namespace

QNL_DriverSpecialAction::QNL_DriverSpecialAction(const platform::PlistDictionary& archive,
                                                 QNL_DriverControl* control)
    : QNL_DriverAction(control)
    , mode_(static_cast<std::uint32_t>(archive.number<std::int32_t>(archive_keys::special_action::kMode).value_or(0)))
{
}

void QNL_DriverSpecialAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    (void)ExecuteMode(axis, value, message);
    QNL_DriverAction::Execute(axis, value, message);
}

bool QNL_DriverSpecialAction::ExecuteMode(unsigned axis, int value, QNL_MIDIMessage* message)
{
    switch (mode_) {
    case kRawEthernet:
        ExecuteRawEthernetMode(axis, value, message);
        return true;
    case kDeveloperMode:
        ExecuteDeveloperMode(axis, value);
        return true;
    default:
        return false;
    }
}

void QNL_DriverSpecialAction::ExecuteDeveloperMode(unsigned axis, int value)
{
    if (const QNL_DriverControl* control = OwningControl())
        SendControlState(control->GroupIndex(), axis, value);
}

void QNL_DriverSpecialAction::SendControlState(std::uint32_t group, unsigned axis, int value) const
{
    const QNL_DriverControl* control = OwningControl();
    const QNL_DriverKeyset* keyset = keysetOf(*this);
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (!control || !keyset || !io)
        return;
    // Addressed by the signature, also for a '????' keyset.
    io->SendControlStateMessage(static_cast<std::uint32_t>(MessageID::QCtl), keyset->Signature(), group,
                                control->ControlIndex(), axis, value);
}

void QNL_DriverSpecialAction::SendToServer(std::span<const std::uint8_t> bytes) const
{
    const QNL_DriverKeyset* keyset = keysetOf(*this);
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (keyset && io)
        io->SendServerMessage(keyset->TargetID(), bytes);
}

std::size_t QNL_DriverSpecialAction::CopyRaw(const QNL_MIDIMessage* message, std::span<std::uint8_t, kRawRoom> out)
{
    if (!message || message->length() > out.size())
        return 0;
    return message->GetMessage(out);
}

void QNL_DriverSpecialAction::ExecuteRawEthernetMode(unsigned, int, QNL_MIDIMessage* message)
{
    std::array<std::uint8_t, kRawRoom> bytes {};
    if (const std::size_t n = CopyRaw(message, bytes))
        SendToServer({ bytes.data(), n });
}

// --- button -------------------------------------------------------------

QNL_DriverButtonSpecialAction::QNL_DriverButtonSpecialAction(const platform::PlistDictionary& archive,
                                                             QNL_DriverControl* control)
    : QNL_DriverSpecialAction(archive, control)
{
    if (IsLayerSelector())
        if (QNL_DriverKeyset* keyset = keysetOf(*this))
            keyset->AddLayerSelector(this);
}

QNL_DriverButtonSpecialAction::~QNL_DriverButtonSpecialAction()
{
    if (QNL_DriverKeyset* keyset = keysetOf(*this))
        keyset->RemoveLayerSelector(this);
}

std::uint32_t QNL_DriverButtonSpecialAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ButtonSpecial);
}

bool QNL_DriverButtonSpecialAction::IsLayerSelector() const
{
    return Mode() >= kLayer1Selector && Mode() <= kLayer4Selector;
}

bool QNL_DriverButtonSpecialAction::ExecuteMode(unsigned axis, int value, QNL_MIDIMessage* message)
{
    if (!IsLayerSelector())
        return QNL_DriverSpecialAction::ExecuteMode(axis, value, message);
    if (value != 0)
        if (QNL_DriverKeyset* keyset = keysetOf(*this))
            keyset->SetSelectedLayerIndex(Mode() - kLayer1Selector);
    return false;
}

void QNL_DriverButtonSpecialAction::DisplayForCurrentLayer(unsigned selected)
{
    QNL_DriverControl* control = OwningControl();
    const QNL_DriverKeyset* keyset = keysetOf(*this);
    if (!control || !keyset || !control->Layer() || control->Layer() != keyset->LayerAt(keyset->SelectedLayerIndex()))
        return;
    control->SetValueAndDisplay(0, Mode() - kLayer1Selector == selected ? 1 : 0);
}

// --- the other kinds ----------------------------------------------------

std::uint32_t QNL_DriverEncoderSpecialAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::EncoderSpecial);
}

std::uint32_t QNL_Driver4WaySpecialAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::FourWaySpecial);
}

std::uint32_t QNL_DriverShuttleSpecialAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ShuttleSpecial);
}

std::uint32_t QNL_DriverJogSpecialAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::JogSpecial);
}

void QNL_DriverJogSpecialAction::ExecuteRawEthernetMode(unsigned, int value, QNL_MIDIMessage* message)
{
    std::array<std::uint8_t, kRawRoom> bytes {};
    const std::size_t n = CopyRaw(message, bytes);
    if (n == 0)
        return;
    bool send = false;
    int& a = accumulated_;
    if (value == 0) {
        send = a != 0;
        a = 0;
    } else if (value < 0) {
        if (a >= 0) {
            a = 0;
            send = true;
        }
        a += value;
        if (a < -kJogStepCap) {
            value = -kJogStepCap;
            a += kJogStepCap;
            send = true;
        }
    } else {
        if (a <= 0) {
            a = 0;
            send = true;
        }
        a += value;
        if (a > kJogStepCap) {
            value = kJogStepCap;
            a -= kJogStepCap;
            send = true;
        }
    }
    if (!send)
        return;
    bytes[n - 1] = static_cast<std::uint8_t>(value & 0x7F);
    SendToServer({ bytes.data(), n });
}

// --- R/B buttons --------------------------------------------------------

VYR7k_DriverRBButtonSpecialAction::VYR7k_DriverRBButtonSpecialAction(const platform::PlistDictionary& archive,
                                                                     QNL_DriverControl* control)
    : QNL_DriverButtonSpecialAction(archive, control)
{
    const unsigned group = control ? control->GroupIndex() : 0;
    which_ = group == kRButtonGroup ? 1 : group == kBButtonGroup ? 2 : 0;
}

std::uint32_t VYR7k_DriverRBButtonSpecialAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::VYR7kRBButtonSpecial);
}

void VYR7k_DriverRBButtonSpecialAction::ExecuteDeveloperMode(unsigned axis, int value)
{
    const QNL_DriverControl* control = OwningControl();
    if (!control)
        return;
    std::uint32_t group = control->GroupIndex();
    if (!QNL_IOProcessor::EditModeActive()) {
        if (which_ == 1)
            ++group;
        else if (which_ == 2)
            --group;
    }
    SendControlState(group, axis, value);
}

void VYR7k_DriverRBButtonSpecialAction::ExecuteRawEthernetMode(unsigned, int, QNL_MIDIMessage* message)
{
    std::array<std::uint8_t, kRawRoom> bytes {};
    const std::size_t n = CopyRaw(message, bytes);
    if (n == 0)
        return;
    const auto* keyset = dynamic_cast<const VYR7k_DriverKeyset*>(keysetOf(*this));
    // The third byte names the button; a shorter message is sent as it is.
    if (keyset && keyset->RandBButtonsAreReversed() && n >= 3) {
        if (which_ == 1)
            --bytes[2];
        else if (which_ == 2)
            ++bytes[2];
    }
    SendToServer({ bytes.data(), n });
}
