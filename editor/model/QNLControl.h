// QNLControl and its subclasses: one object per physical control or display
// in each layer of each keyset.
//
// A control knows its type code, its place (data group and index in its
// layer), its fixed name and the user's name for it, a few per-control
// settings, and the one action it owns. The layer creates its controls
// through the two factories below (from a type code and a name, or from a
// control dictionary of the archive) and owns them for its lifetime; the
// control's keyset and layer links name its owners, which outlive it.
//
// Archive values of the wrong kind read as absent.
#pragma once

#include "editor/model/QNLAction.h"
#include "editor/model/WeakHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class PlistDictionary;
}

namespace editor {

class QNLKeyset;
class QNLLayer;
class QNLModelData;

// Control type codes, as stored under "QNLType" and in the layout tables.
namespace control_type {
inline constexpr std::int32_t kButton = 0;
inline constexpr std::int32_t kEncoder = 1;
inline constexpr std::int32_t kFourWay = 2;
inline constexpr std::int32_t kShuttle = 3;
inline constexpr std::int32_t kJog = 4;
inline constexpr std::int32_t kLCDLine = 5;
inline constexpr std::int32_t kTimecodeDisplay = 6;
inline constexpr std::int32_t kFader = 7;
inline constexpr std::int32_t kJoystick = 8;
inline constexpr std::int32_t kMultiColorButton = 9;
inline constexpr std::int32_t kLCDButtonDisplay = 10;
inline constexpr std::int32_t kFramoraLCDButtonDisplay = 11;
inline constexpr std::int32_t kFramoraLCDLine = 12;
inline constexpr std::int32_t kFramoraLCDButton = 13;
inline constexpr std::int32_t kCount = 14;

constexpr bool isValid(std::int32_t code) { return code >= 0 && code < kCount; }
// Codes of the display classes, which live in a layer's display groups.
constexpr bool isDisplay(std::int32_t code)
{
    return code == kLCDLine || code == kTimecodeDisplay || code == kLCDButtonDisplay
        || code == kFramoraLCDButtonDisplay || code == kFramoraLCDLine;
}
} // namespace control_type

// Action modes of the Set All Controls command.
namespace action_mode {
inline constexpr std::int32_t kDeveloper = 0;
inline constexpr std::int32_t kNativeMIDI = 1;
inline constexpr std::int32_t kEmulation = 2;
inline constexpr std::int32_t kRawEthernet = 3;
inline constexpr std::int32_t kCount = 4;
// The command's menu text of a mode; none outside 0 to 3.
const char* menuText(std::int32_t mode);
} // namespace action_mode

// Where a control sits: its keyset and layer (either may be nullptr for a
// control made on its own) and its data group and index.
struct ControlPlacement {
    QNLKeyset* keyset = nullptr;
    QNLLayer* layer = nullptr;
    std::int32_t groupID = 0;
    std::int32_t controlIndex = 0;
};

class QNLControl {
public:
    // `initWithType:name:owner:keyset:layer:groupID:andIndex:` of the class
    // of `type`; none for a code outside 0 to 13.
    static std::unique_ptr<QNLControl> createWithTypeAndName(std::int32_t type, std::string name,
                                                             const ControlPlacement& placement);
    // `initWithArchive:owner:keyset:layer:groupID:andIndex:`: the class of
    // the archived "QNLType" (absent: 0); none for a code outside 0 to 13.
    static std::unique_ptr<QNLControl> createWithArchive(const platform::PlistDictionary& archive,
                                                         const ControlPlacement& placement);

    virtual ~QNLControl();
    QNLControl(const QNLControl&) = delete;
    QNLControl& operator=(const QNLControl&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& userName() const { return userName_; }
    void setUserName(std::string userName) { userName_ = std::move(userName); }
    std::int32_t qnlControlType() const { return type_; }
    bool isDisplay() const { return control_type::isDisplay(type_); }

    // The model root through the keyset; none for a detached keyset.
    QNLModelData* owner() const;
    QNLKeyset* keyset() const { return placement_.keyset; }
    QNLLayer* layer() const { return placement_.layer; }
    std::int32_t groupID() const { return placement_.groupID; }
    std::int32_t controlIndex() const { return placement_.controlIndex; }

    const QNLAction* action() const { return action_.get(); }
    // Stores a copy of `action` (which keeps the owning control it names);
    // nullptr removes the action.
    void setAction(const QNLAction* action);
    // Takes `action` itself: for actions made for this control.
    void adoptAction(std::unique_ptr<QNLAction> action) { action_ = std::move(action); }

    bool latched() const { return latched_; }
    void setLatched(bool latched) { latched_ = latched; }

    // Copies user name, action (emulation actions excepted) and settings
    // from a control of the same type; false, and nothing changes, when the
    // types differ.
    virtual bool copyFromWithoutEmulation(const QNLControl& source);
    // The name that control-name lists show; never none.
    virtual std::string displayableName() const;
    // Replaces the action by the default action of an action mode.
    virtual void setActionMode(std::int32_t mode);
    std::int32_t actionModeToActionType(std::int32_t mode) const;
    std::int32_t actionModeToActionSubType(std::int32_t mode) const;

    // Adds the control's keys to `archive`.
    virtual void writeTo(platform::PlistDictionary& archive) const;

    WeakHandle<QNLControl> weakHandle() const { return anchor_.handle(); }

protected:
    QNLControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    // The class's own keys of the archive; subclasses call their base first.
    virtual void readArchive(const platform::PlistDictionary& archive);
    // A copy of another control's action, owned by and naming this control.
    void adoptCopyOf(const QNLAction* action);

private:
    std::string name_;
    std::string userName_;
    std::int32_t type_;
    ControlPlacement placement_;
    std::unique_ptr<QNLAction> action_;
    bool latched_ = false;
    WeakAnchor<QNLControl> anchor_ { this };
};

class QNLButtonControl : public QNLControl {
public:
    QNLButtonControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    bool copyFromWithoutEmulation(const QNLControl& source) override;
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    void readArchive(const platform::PlistDictionary& archive) override;
};

class QNLEncoderControl : public QNLControl {
public:
    QNLEncoderControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    std::string displayableName() const override;
};

class QNL4WayControl : public QNLControl {
public:
    QNL4WayControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    std::int32_t onColor() const { return onColor_; }
    void setOnColor(std::int32_t color) { onColor_ = color; }
    std::int32_t brightness() const { return brightness_; }
    void setBrightness(std::int32_t brightness) { brightness_ = brightness; }
    bool copyFromWithoutEmulation(const QNLControl& source) override;
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::int32_t onColor_ = 0;
    std::int32_t brightness_ = 10;
};

class QNLShuttleControl : public QNLControl {
public:
    QNLShuttleControl(std::int32_t type, std::string name, const ControlPlacement& placement);
};

class QNLJogControl : public QNLControl {
public:
    QNLJogControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    std::int32_t sensitivity() const { return sensitivity_; }
    void setSensitivity(std::int32_t sensitivity) { sensitivity_ = sensitivity; }
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::int32_t sensitivity_ = 64;
};

class QNLFaderControl : public QNLControl {
public:
    QNLFaderControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    std::string displayableName() const override;
};

class QNLJoystickControl : public QNLControl {
public:
    QNLJoystickControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    std::uint64_t joystickSensitivity() const { return joystickSensitivity_; }
    void setJoystickSensitivity(std::uint64_t sensitivity) { joystickSensitivity_ = sensitivity; }
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::uint64_t joystickSensitivity_ = 2;
};

// Colour index of the multi-colour and LCD buttons.
namespace button_color {
inline constexpr std::int32_t kDarkGreen = 0;
inline constexpr std::int32_t kBrightGreen = 1;
inline constexpr std::int32_t kDarkRed = 2;
inline constexpr std::int32_t kBrightRed = 3;
inline constexpr std::int32_t kDarkOrange = 4;
inline constexpr std::int32_t kBrightOrange = 5;
inline constexpr std::int32_t kRedAndOrange = 6;
inline constexpr std::int32_t kNone = 7;
} // namespace button_color

class QNLMultiColorButtonControl : public QNLButtonControl {
public:
    QNLMultiColorButtonControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    std::int32_t onColor() const { return onColor_; }
    void setOnColor(std::int32_t color) { onColor_ = color; }
    std::int32_t offColor() const { return offColor_; }
    void setOffColor(std::int32_t color) { offColor_ = color; }
    bool copyFromWithoutEmulation(const QNLControl& source) override;
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::int32_t onColor_ = button_color::kNone;
    std::int32_t offColor_ = button_color::kNone;
};

class QNLFramoraLCDButtonControl : public QNLMultiColorButtonControl {
public:
    QNLFramoraLCDButtonControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    // Number of the keyset's button group that holds the button; -1: none.
    std::int32_t buttonGroup() const { return buttonGroup_; }
    void setButtonGroup(std::int32_t group) { buttonGroup_ = group; }
    // Selected on screen for a group command; never stored.
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected) { isSelected_ = selected; }
    void toggleIsSelected() { isSelected_ = !isSelected_; }
    bool copyFromWithoutEmulation(const QNLControl& source) override;
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::int32_t buttonGroup_ = -1;
    bool isSelected_ = false;
};

// The base of the displays; their action is their display function.
class QNLDisplayControl : public QNLControl {
public:
    QNLDisplayControl(std::int32_t type, std::string name, const ControlPlacement& placement);
    bool copyFromWithoutEmulation(const QNLControl& source) override;
    void setActionMode(std::int32_t mode) override;
};

class QNLLCDDisplayControl : public QNLDisplayControl {
public:
    using QNLDisplayControl::QNLDisplayControl;
};

class QNLTimecodeDisplayControl : public QNLDisplayControl {
public:
    using QNLDisplayControl::QNLDisplayControl;
};

class QNLLCDButtonDisplayControl : public QNLDisplayControl {
public:
    using QNLDisplayControl::QNLDisplayControl;
};

class QNLFramoraLCDButtonDisplayControl : public QNLDisplayControl {
public:
    using QNLDisplayControl::QNLDisplayControl;
};

class QNLFramoraLCDDisplayControl : public QNLLCDDisplayControl {
public:
    using QNLLCDDisplayControl::QNLLCDDisplayControl;
};

} // namespace editor
