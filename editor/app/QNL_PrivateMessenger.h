// QNL_PrivateMessenger: the editor's keyset, layer, property, action and
// socket messages, and the driver's connection and current-control reports.
//
// Property messages look the control up in the owner's model root and send
// an XML dictionary of its path (keyset, layer, data group, index) and the
// one property; a property the control does not have sends nothing and
// answers false. Keyset messages carry the keyset's archive and its index.
#pragma once

#include "editor/app/QNL_CarbonCocoaMessenger.h"

#include <string_view>

namespace platform {
class PlistDictionary;
} // namespace platform

namespace editor {

class QNLAction;
class QNLKeyset;
class QNLModelData;

// The control properties of updatePropertyForKeysetLayerGroupAndControl.
namespace control_property {
inline constexpr std::int32_t kAction = 0;
inline constexpr std::int32_t kLatch = 1;
inline constexpr std::int32_t kColor = 2;
inline constexpr std::int32_t kBrightness = 3;
inline constexpr std::int32_t kUserName = 4;
inline constexpr std::int32_t kOffColor = 5;
inline constexpr std::int32_t kJogSensitivity = 6;
inline constexpr std::int32_t kJoystickSensitivity = 7;
} // namespace control_property

// The keyset properties of updatePropertyValueForKeyset.
namespace keyset_property {
inline constexpr std::int32_t kReverseRBButtons = 0;
inline constexpr std::int32_t kApplicationPort = 1;
} // namespace keyset_property

class QNL_PrivateMessenger : public QNL_CarbonCocoaMessenger {
public:
    QNL_PrivateMessenger(std::uint32_t localID, std::string remotePortName, QNL_MessengerDelegate* owner);

    bool sendChangeEditKeysetMessage(std::uint32_t index);
    bool sendChangeEditLayerMessage(std::uint32_t index);
    bool sendPropertiesWithId(const platform::PlistDictionary& properties, std::uint32_t messageId);

    // RqCC: the driver's current selection; the outputs change only on success.
    bool requestKeysetLayerGroupAndControl(std::uint32_t& keyset, std::uint32_t& layer, std::uint32_t& group,
                                           std::uint32_t& control);
    // Cnct: `connected` is cleared first and set from a whole reply.
    bool requestConnectStatus(bool& connected);

    bool updatePropertyValueForKeyset(std::int32_t property, std::int32_t value, std::uint32_t keyset);
    bool updatePropertyForKeysetLayerGroupAndControl(std::int32_t property, std::uint32_t keyset, std::uint32_t layer,
                                                     std::uint32_t group, std::uint32_t control);
    // `action` may be null: the driver then gets a no-display-function archive.
    bool updateDisplayActionForKeysetLayerGroupAndDisplay(const QNLAction* action, std::uint32_t keyset,
                                                          std::uint32_t layer, std::uint32_t group,
                                                          std::uint32_t display);
    bool sendAddKeysetMessageKeyset(std::uint32_t index, const QNLKeyset& keyset);
    bool sendUpdateKeysetMessageKeyset(std::uint32_t index, const QNLKeyset& keyset);
    bool sendDeleteKeysetMessage(std::uint32_t index);
    // Only a dotted-decimal address is sent; anything else answers false.
    bool sendResetSocketMessagePort(std::string_view address, std::uint32_t port);

    void MessageCallbackForPortMessageDataInfo(std::uint32_t messageId, std::span<const std::uint8_t> data) override;

private:
    bool sendKeysetMessage(std::uint32_t messageId, std::uint32_t index, const QNLKeyset& keyset);

    WeakHandle<QNLModelData> modelData_;
};

} // namespace editor
