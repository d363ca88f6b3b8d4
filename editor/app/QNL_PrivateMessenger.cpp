/*
 * Turns the editor's changes into driver messages and the driver's reports into calls on the
 * owner. Edit selections and the socket address go out as binary records, while properties,
 * actions and keysets become a dictionary that sendPropertiesWithId writes as XML. The two
 * requests wait for a reply and decode it with the same readers that serve the incoming reports.
 * Control property updates read the value from the model, so the model must be changed before the
 * update is sent.
 */
#include "editor/app/QNL_PrivateMessenger.h"

#include "editor/app/QNL_IncomingMessageSpec.h"
#include "editor/app/QNL_OutgoingMessageSpec.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNLNULLAction.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/plist/PlistIO.h"

#include <optional>

using platform::Plist;
using platform::PlistDictionary;

namespace editor {

namespace {

namespace keys = archive_keys;

// The four numbers locate one control or display; callers add what changes there to the same
// dictionary.
PlistDictionary pathDictionary(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group, std::uint32_t index)
{
    PlistDictionary path;
    path.set(keys::message::kKeysetIndex, Plist::integer(keyset));
    path.set(keys::common::kLayerIndex, Plist::integer(layer));
    path.set(keys::common::kGroupID, Plist::integer(group));
    path.set(keys::common::kControlIndex, Plist::integer(index));
    return path;
}

PlistDictionary actionArchive(const QNLAction& action)
{
    PlistDictionary archive;
    action.writeTo(archive);
    return archive;
}

// The message id and value of one control property, or none when the
// control does not have that property.
struct PropertyMessage {
    MessageID messageId;
    const char* key;
    std::optional<Plist> value; // none leaves the key out
};

// Chooses by the control's class, and for some properties by its type number as well, so the
// caller can send whatever comes back without knowing the control. Action, latch and user name
// give a message for any control; the other properties may give none.
std::optional<PropertyMessage> propertyMessage(std::int32_t property, const QNLControl& control)
{
    const auto* fourWay = dynamic_cast<const QNL4WayControl*>(&control);
    const auto* multiColor = dynamic_cast<const QNLMultiColorButtonControl*>(&control);
    switch (property) {
    case control_property::kAction: {
        const QNLAction* action = control.action();
        // A control without an action still sends an archive, that of a null action, so the key is
        // present either way.
        const PlistDictionary archive = action ? actionArchive(*action) : actionArchive(QNLNULLAction());
        return PropertyMessage { MessageID::InAc, keys::message::kActionObject, Plist(archive) };
    }
    case control_property::kLatch:
        return PropertyMessage { MessageID::ChLa, keys::control::kLatch, Plist::integer(control.latched() ? 1 : 0) };
    case control_property::kColor:
        // Both classes have an on color and share one message and key; for any other control there
        // is no color to send.
        if (fourWay)
            return PropertyMessage { MessageID::ChCo, keys::control::kColor, Plist::integer(fourWay->onColor()) };
        if (multiColor)
            return PropertyMessage { MessageID::ChCo, keys::control::kColor, Plist::integer(multiColor->onColor()) };
        return std::nullopt;
    case control_property::kBrightness:
        // The cast also accepts classes derived from QNL4WayControl, so the type number must
        // confirm a four-way control.
        if (!fourWay || control.qnlControlType() != control_type::kFourWay)
            return std::nullopt;
        return PropertyMessage { MessageID::ChBr, keys::control::kBrightness, Plist::integer(fourWay->brightness()) };
    case control_property::kUserName: {
        // An empty name still makes a message, but without the user name key; this differs from
        // returning none, which sends nothing.
        std::optional<Plist> name;
        if (!control.userName().empty())
            name = Plist::string(control.userName());
        return PropertyMessage { MessageID::ChUN, keys::control::kUserName, name };
    }
    case control_property::kOffColor:
        if (!multiColor)
            return std::nullopt;
        return PropertyMessage { MessageID::COfC, keys::control::kOffColor, Plist::integer(multiColor->offColor()) };
    case control_property::kJogSensitivity: {
        const auto* jog = dynamic_cast<const QNLJogControl*>(&control);
        // As for brightness, both the class and the type number must match.
        if (!jog || control.qnlControlType() != control_type::kJog)
            return std::nullopt;
        return PropertyMessage { MessageID::ChJS, keys::control::kJogSensitivity, Plist::integer(jog->sensitivity()) };
    }
    case control_property::kJoystickSensitivity: {
        const auto* joystick = dynamic_cast<const QNLJoystickControl*>(&control);
        if (!joystick || control.qnlControlType() != control_type::kJoystick)
            return std::nullopt;
        // An unsigned number; the archive's integers are signed 64-bit.
        const auto sensitivity = static_cast<std::int64_t>(joystick->joystickSensitivity());
        return PropertyMessage { MessageID::ChJy, keys::control::kJoystickSensitivity, Plist::integer(sensitivity) };
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// The model root is taken from the owner once, here, so the owner must already have it when it
// makes the messenger. The handle is weak: when the model is gone, control property updates find
// no control and answer false.
QNL_PrivateMessenger::QNL_PrivateMessenger(std::uint32_t localID, std::string remotePortName,
                                           QNL_MessengerDelegate* owner)
    : QNL_CarbonCocoaMessenger(localID, std::move(remotePortName), owner)
    , modelData_(owner ? weakHandleTo(owner->modelData()) : WeakHandle<QNLModelData>())
{
}

bool QNL_PrivateMessenger::sendChangeEditKeysetMessage(std::uint32_t index)
{
    // data() is a view into the record, so the record is a named local that lives until the send
    // returns.
    QNL_EditKeysetSpec record(index);
    return sendMessageWithIdAndData(wireID(MessageID::ChEK), record.data());
}

bool QNL_PrivateMessenger::sendChangeEditLayerMessage(std::uint32_t index)
{
    QNL_EditLayerSpec record(index);
    return sendMessageWithIdAndData(wireID(MessageID::ChEL), record.data());
}

bool QNL_PrivateMessenger::sendPropertiesWithId(const PlistDictionary& properties, std::uint32_t messageId)
{
    // The XML text must stay in a local while the span points into it. The payload is xml.size()
    // bytes, so the string's closing NUL is not sent.
    const std::string xml = platform::plist::toXml(Plist(properties));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(xml.data());
    return sendMessageWithIdAndData(messageId, std::span(bytes, xml.size()));
}

bool QNL_PrivateMessenger::requestKeysetLayerGroupAndControl(std::uint32_t& keyset, std::uint32_t& layer,
                                                             std::uint32_t& group, std::uint32_t& control)
{
    platform::MessageBytes reply;
    if (!sendRequestWithIdAndReturnData(wireID(MessageID::RqCC), reply))
        return false;
    // A reply shorter than 16 bytes counts as a failed request, just like one that was not
    // answered.
    const auto info = QNL_IncomingCurrentControlInfoSpec::withData(reply);
    if (!info)
        return false;
    keyset = info->keysetIndex();
    layer = info->layerIndex();
    group = info->groupIndex();
    control = info->controlNumOrChannel();
    return true;
}

bool QNL_PrivateMessenger::requestConnectStatus(bool& connected)
{
    connected = false;
    platform::MessageBytes reply;
    if (!sendRequestWithIdAndReturnData(wireID(MessageID::Cnct), reply))
        return false;
    // The return value tells whether the driver answered, and the output what it said: a reply of
    // 0 returns true with connected false.
    const auto state = firstFieldOf(reply);
    if (!state)
        return false;
    connected = *state != 0;
    return true;
}

bool QNL_PrivateMessenger::updatePropertyValueForKeyset(std::int32_t property, std::int32_t value,
                                                        std::uint32_t keyset)
{
    // Both known properties set the id and any other returns first, so messageId is never read
    // unset.
    MessageID messageId;
    if (property == keyset_property::kReverseRBButtons)
        messageId = MessageID::RvRB;
    else if (property == keyset_property::kApplicationPort)
        messageId = MessageID::ApEP;
    else
        return false;
    PlistDictionary properties;
    properties.set(keys::message::kKeysetIndex, Plist::integer(keyset));
    properties.set(keys::message::kPropertyValue, Plist::integer(value));
    return sendPropertiesWithId(properties, wireID(messageId));
}

bool QNL_PrivateMessenger::updatePropertyForKeysetLayerGroupAndControl(std::int32_t property, std::uint32_t keyset,
                                                                       std::uint32_t layer, std::uint32_t group,
                                                                       std::uint32_t control)
{
    const QNLModelData* model = modelData_.get();
    const QNLControl* target = model ? model->controlForKeysetLayerGroupAtIndex(std::int32_t(keyset),
                                                                                std::int32_t(layer),
                                                                                std::int32_t(group),
                                                                                std::int32_t(control))
                                     : nullptr;
    if (!target)
        return false;
    const auto message = propertyMessage(property, *target);
    if (!message)
        return false;
    PlistDictionary properties = pathDictionary(keyset, layer, group, control);
    // The key is left out when there is no value: an emptied user name sends just the four path
    // entries.
    if (message->value)
        properties.set(message->key, *message->value);
    return sendPropertiesWithId(properties, wireID(message->messageId));
}

bool QNL_PrivateMessenger::updateDisplayActionForKeysetLayerGroupAndDisplay(const QNLAction* action,
                                                                            std::uint32_t keyset, std::uint32_t layer,
                                                                            std::uint32_t group, std::uint32_t display)
{
    // The display's number travels under the control index key, as a control's would.
    PlistDictionary properties = pathDictionary(keyset, layer, group, display);
    properties.set(keys::message::kActionObject,
                   Plist(action ? actionArchive(*action) : actionArchive(QNLNULLDisplayAction())));
    return sendPropertiesWithId(properties, wireID(MessageID::IDAc));
}

bool QNL_PrivateMessenger::sendKeysetMessage(std::uint32_t messageId, std::uint32_t index, const QNLKeyset& keyset)
{
    // The index is the caller's and goes into the same dictionary as what the keyset writes about
    // itself. The add and update messages differ only in their id.
    PlistDictionary properties;
    properties.set(keys::message::kKeysetIndex, Plist::integer(index));
    keyset.writeTo(properties);
    return sendPropertiesWithId(properties, messageId);
}

bool QNL_PrivateMessenger::sendAddKeysetMessageKeyset(std::uint32_t index, const QNLKeyset& keyset)
{
    return sendKeysetMessage(wireID(MessageID::QAdK), index, keyset);
}

bool QNL_PrivateMessenger::sendUpdateKeysetMessageKeyset(std::uint32_t index, const QNLKeyset& keyset)
{
    return sendKeysetMessage(wireID(MessageID::QUpK), index, keyset);
}

bool QNL_PrivateMessenger::sendDeleteKeysetMessage(std::uint32_t index)
{
    PlistDictionary properties;
    properties.set(keys::message::kKeysetIndex, Plist::integer(index));
    return sendPropertiesWithId(properties, wireID(MessageID::QDlK));
}

bool QNL_PrivateMessenger::sendResetSocketMessagePort(std::string_view address, std::uint32_t port)
{
    const auto record = QNL_ResetSocketSpec::withIPAddressAndPort(address, port);
    // The send is reached only with a record in hand, which the dereference needs.
    return record && sendMessageWithIdAndData(wireID(MessageID::RSoc), record->data());
}

void QNL_PrivateMessenger::MessageCallbackForPortMessageDataInfo(std::uint32_t messageId,
                                                                std::span<const std::uint8_t> data)
{
    // The owner may be gone by the time a message arrives, so it is tested before each call.
    QNL_MessengerDelegate* owner = delegate();
    if (messageId == wireID(MessageID::CnSt)) {
        const auto state = firstFieldOf(data);
        if (owner && state)
            owner->handleConnectionStateChange(*state != 0);
        // The message ends here even when it was too short or had no owner; the base class gets
        // only the ids not handled here.
        return;
    }
    if (messageId == wireID(MessageID::CurC)) {
        const auto info = QNL_IncomingCurrentControlInfoSpec::withData(data);
        if (owner && info)
            owner->handleCurrentControlInfoForKeysetLayerGroupAndControl(info->keysetIndex(), info->layerIndex(),
                                                                          info->groupIndex(),
                                                                          info->controlNumOrChannel());
        return;
    }
    QNL_CarbonCocoaMessenger::MessageCallbackForPortMessageDataInfo(messageId, data);
}

} // namespace editor
