/*
 * Creates the model's controls and displays from a type code or an archive and manages the action
 * each one holds. One table indexed by type code picks the class, another the default action for
 * an action mode. Actions handed in from outside are cloned, while those the factory builds for
 * the control are stored directly. Archive writing and reading run base class first, each subclass
 * then adding its own fields. Copying between non-display controls follows the same chain, so a
 * type mismatch is refused before a subclass casts the source.
 */
#include "editor/model/QNLControl.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "ipc/ArchiveKeys.h"
#include "platform/log/Log.h"
#include "platform/plist/Plist.h"

#include <array>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistDictionary;

using namespace action_type;

// Default action type per action mode (0 developer, 1 native MIDI,
// 2 emulation, 3 raw Ethernet), indexed by control type code; display
// codes have no row (all zero) since displays do not use the table.
constexpr std::array<std::array<std::int32_t, action_mode::kCount>, control_type::kCount> kModeActionTypes = { {
    { kButtonSpecial, kButtonMIDI, kButtonEmulation, kButtonSpecial }, // 0 button
    { kEncoderSpecial, kEncoderMIDI, kEncoderEmulation, kEncoderSpecial }, // 1 encoder
    { kFourWaySpecial, kFourWayMIDI, kFourWayEmulation, kFourWaySpecial }, // 2 4-way
    { kShuttleSpecial, kShuttleMIDI, kShuttleEmulation, kShuttleSpecial }, // 3 shuttle
    { kJogSpecial, kJogMIDI, kJogEmulation, kJogSpecial }, // 4 jog
    {}, // 5 LCD line
    {}, // 6 timecode display
    { kEncoderSpecial, kEncoderMIDI, kFaderEmulation, kEncoderSpecial }, // 7 fader
    { kFourWaySpecial, kFourWayMIDI, kFourWayEmulation, kFourWaySpecial }, // 8 joystick
    { kButtonSpecial, kButtonMIDI, kButtonEmulation, kButtonSpecial }, // 9 multi-colour button
    {}, // 10 LCD-button display
    {}, // 11 panel LCD-button display
    {}, // 12 panel LCD line
    { kButtonSpecial, kButtonMIDI, kButtonEmulation, kButtonSpecial }, // 13 panel LCD button
} };

// Sub-type (the created action's mode) per action mode: special mode 1
// developer, MIDI mode 1 native, none, special mode 8 raw Ethernet.
constexpr std::array<std::int32_t, action_mode::kCount> kModeSubTypes = { 1, 1, 0, 8 };

// Indexed by action mode, so the order must stay that of the mode columns in the two tables above.
constexpr const char* kModeMenuTexts[action_mode::kCount] = { "Developer Mode", "Native MIDI", "Emulation",
                                                              "Raw Ethernet" };

// The emulated group that makes an encoder or fader list as a scroll arrow.
constexpr const char* kScrollArrowName = "   <-->";
// The emulated groups and the special mode that displayableName() looks for when a control has no
// user name. Encoders and faders are tested against different groups, though both then show the
// same arrow text.
constexpr std::int32_t kDisplayScrollGroup = 2;
constexpr std::int32_t kFaderGroup = 1;
constexpr std::int32_t kTrackballSensitivityMode = 2;

// The cast turns a negative mode into a very large number, so one comparison rejects both ends: -1
// becomes 4294967295.
bool inModeRange(std::int32_t mode) { return static_cast<std::uint32_t>(mode) < action_mode::kCount; }

Plist int32Value(std::int32_t v) { return Plist::integer(v); }

// False for a missing action, which lets callers dereference the action to the right of this test.
bool actionIs(const QNLAction* action, std::int32_t type) { return action && action->actionType() == type; }

// Wraps each class's constructor in the common Maker signature. The type code is passed on because
// the control stores it and later uses it to index the mode table.
template <class Control>
std::unique_ptr<QNLControl> make(std::int32_t type, std::string name, const ControlPlacement& placement)
{
    return std::make_unique<Control>(type, std::move(name), placement);
}

using Maker = std::unique_ptr<QNLControl> (*)(std::int32_t, std::string, const ControlPlacement&);

// The editor class of each control type code, indexed by the code.
constexpr std::array<Maker, control_type::kCount> kMakers = {
    make<QNLButtonControl>, // 0
    make<QNLEncoderControl>, // 1
    make<QNL4WayControl>, // 2
    make<QNLShuttleControl>, // 3
    make<QNLJogControl>, // 4
    make<QNLLCDDisplayControl>, // 5
    make<QNLTimecodeDisplayControl>, // 6
    make<QNLFaderControl>, // 7
    make<QNLJoystickControl>, // 8
    make<QNLMultiColorButtonControl>, // 9
    make<QNLLCDButtonDisplayControl>, // 10
    make<QNLFramoraLCDButtonDisplayControl>, // 11
    make<QNLFramoraLCDDisplayControl>, // 12
    make<QNLFramoraLCDButtonControl>, // 13
};

} // namespace

// A mode outside the table gives a null pointer, not an empty text.
const char* action_mode::menuText(std::int32_t mode) { return inModeRange(mode) ? kModeMenuTexts[mode] : nullptr; }

// --- QNLControl

QNLControl::QNLControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : name_(std::move(name)), type_(type), placement_(placement)
{
}

QNLControl::~QNLControl() = default;

std::unique_ptr<QNLControl> QNLControl::createWithTypeAndName(std::int32_t type, std::string name,
                                                              const ControlPlacement& placement)
{
    // The code indexes kMakers directly, so it has to be checked first; an unknown code gives no
    // control.
    if (!control_type::isValid(type))
        return nullptr;
    return kMakers[type](type, std::move(name), placement);
}

std::unique_ptr<QNLControl> QNLControl::createWithArchive(const PlistDictionary& archive,
                                                          const ControlPlacement& placement)
{
    const std::string* name = archive.string(archive_keys::common::kName);
    // A record without a type is taken as code 0 and becomes a button.
    const std::int32_t type = archive.number<std::int32_t>(archive_keys::control::kType).value_or(0);
    auto control = createWithTypeAndName(type, name ? *name : "", placement);
    if (!control)
        return nullptr;
    if (const std::string* userName = archive.string(archive_keys::control::kUserName))
        control->userName_ = *userName;
    // The control has to exist before its action, because the factory is given the control that
    // the action will serve. A record without an action dictionary leaves the control without one.
    if (const PlistDictionary* action = archive.dictionary(archive_keys::control::kAction))
        control->action_ = QNLStandardActionTypes::createActionFromArchiveAndControl(*action, control.get());
    // Called on the finished object so that the virtual call reaches the subclass; made from the
    // base constructor, it would stop at the base version.
    control->readArchive(archive);
    return control;
}

// A control placed in no keyset has no owner, so the result may be null.
QNLModelData* QNLControl::owner() const { return placement_.keyset ? placement_.keyset->owner() : nullptr; }

// The clone still names the source's owning control; use adoptCopyOf() when the action comes from
// another control. Passing the control's own action works, since the clone is complete before the
// old action is destroyed. Null clears the action.
void QNLControl::setAction(const QNLAction* action) { action_ = action ? action->clone() : nullptr; }

void QNLControl::adoptCopyOf(const QNLAction* action)
{
    setAction(action);
    // The copy serves this control, not the source's (which may belong to
    // a keyset about to be dropped).
    if (action_)
        action_->setOwningControl(this);
}

bool QNLControl::copyFromWithoutEmulation(const QNLControl& source)
{
    // Refused before anything is changed, so a false result means this control is as it was.
    if (source.type_ != type_)
        return false;
    userName_ = source.userName_;
    const QNLAction* sourceAction = source.action();
    // An emulation action is not carried over, and this control's former action is not kept
    // either: it ends up with none. A source without an action has the same effect through
    // adoptCopyOf().
    if (sourceAction && lowKind(sourceAction->actionType()) == kEmulation)
        action_.reset();
    else
        adoptCopyOf(sourceAction);
    return true;
}

// May be empty; the encoder and fader versions take an empty result as the cue to derive a name
// from the action.
std::string QNLControl::displayableName() const { return userName_; }

// Discards the current action with all its settings, even when the mode stays the same. An encoder
// set to mode 1 gets kEncoderMIDI with sub-type 1; a fader set to mode 3 gets kEncoderSpecial with
// sub-type 8.
void QNLControl::setActionMode(std::int32_t mode)
{
    const std::int32_t type = actionModeToActionType(mode);
    const std::int32_t subType = actionModeToActionSubType(mode);
    // The old action goes before the factory runs, so the control has no action while the new one
    // is being built.
    action_.reset();
    action_ = QNLStandardActionTypes::createActionWithTypeModeAndControl(type, subType, this);
}

std::int32_t QNLControl::actionModeToActionType(std::int32_t mode) const
{
    // The display rows of the table are all zero, so a display that arrives here is logged and
    // answered with 0 instead of being looked up.
    if (isDisplay()) {
        platform::log::error("QNLControl subclasses must override actionModeToActionType");
        return 0;
    }
    // The row is the control type and the column the mode. Type 7, the fader, borrows the encoder
    // codes except in mode 2, where it has kFaderEmulation.
    return inModeRange(mode) ? kModeActionTypes[type_][mode] : 0;
}

std::int32_t QNLControl::actionModeToActionSubType(std::int32_t mode) const
{
    return inModeRange(mode) ? kModeSubTypes[mode] : 0;
}

void QNLControl::writeTo(PlistDictionary& archive) const
{
    archive.set(archive_keys::common::kName, Plist::string(name_));
    archive.set(archive_keys::control::kUserName, Plist::string(userName_));
    archive.set(archive_keys::control::kType, int32Value(type_));
    // The action writes into a dictionary of its own, which keeps its keys apart from the
    // control's. Without an action the key is left out, and createWithArchive() then creates none.
    if (action_) {
        PlistDictionary actionArchive;
        action_->writeTo(actionArchive);
        archive.set(archive_keys::control::kAction, std::move(actionArchive));
    }
}

// Nothing is left to read here: createWithArchive() has already taken the names, the type and the
// action that writeTo() stores.
void QNLControl::readArchive(const PlistDictionary&) {}

// --- buttons

QNLButtonControl::QNLButtonControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

bool QNLButtonControl::copyFromWithoutEmulation(const QNLControl& source)
{
    if (!QNLControl::copyFromWithoutEmulation(source))
        return false;
    // Reached only once the base has accepted the source, so a refused copy leaves the latch
    // alone.
    setLatched(source.latched());
    return true;
}

void QNLButtonControl::writeTo(PlistDictionary& archive) const
{
    QNLControl::writeTo(archive);
    archive.set(archive_keys::control::kLatch, int32Value(latched() ? 1 : 0));
}

void QNLButtonControl::readArchive(const PlistDictionary& archive)
{
    QNLControl::readArchive(archive);
    // Any non-zero value latches, as the driver reads it.
    setLatched(archive.boolean(archive_keys::control::kLatch).value_or(false));
}

QNLMultiColorButtonControl::QNLMultiColorButtonControl(std::int32_t type, std::string name,
                                                       const ControlPlacement& placement)
    : QNLButtonControl(type, std::move(name), placement)
{
}

bool QNLMultiColorButtonControl::copyFromWithoutEmulation(const QNLControl& source)
{
    if (!QNLButtonControl::copyFromWithoutEmulation(source))
        return false;
    // The cast relies on the base having matched the type codes and on kMakers giving each code a
    // single class.
    const auto& other = static_cast<const QNLMultiColorButtonControl&>(source);
    onColor_ = other.onColor_;
    offColor_ = other.offColor_;
    return true;
}

void QNLMultiColorButtonControl::writeTo(PlistDictionary& archive) const
{
    QNLButtonControl::writeTo(archive);
    archive.set(archive_keys::control::kColor, int32Value(onColor_));
    archive.set(archive_keys::control::kOffColor, int32Value(offColor_));
}

void QNLMultiColorButtonControl::readArchive(const PlistDictionary& archive)
{
    QNLButtonControl::readArchive(archive);
    // A missing colour keeps the value the control was constructed with instead of turning into 0.
    onColor_ = archive.number<std::int32_t>(archive_keys::control::kColor).value_or(onColor_);
    offColor_ = archive.number<std::int32_t>(archive_keys::control::kOffColor).value_or(offColor_);
}

QNLFramoraLCDButtonControl::QNLFramoraLCDButtonControl(std::int32_t type, std::string name,
                                                       const ControlPlacement& placement)
    : QNLMultiColorButtonControl(type, std::move(name), placement)
{
}

bool QNLFramoraLCDButtonControl::copyFromWithoutEmulation(const QNLControl& source)
{
    if (!QNLMultiColorButtonControl::copyFromWithoutEmulation(source))
        return false;
    // The group number is copied unchanged, so this button ends up in the same numbered group as
    // the source.
    buttonGroup_ = static_cast<const QNLFramoraLCDButtonControl&>(source).buttonGroup_;
    return true;
}

void QNLFramoraLCDButtonControl::writeTo(PlistDictionary& archive) const
{
    QNLMultiColorButtonControl::writeTo(archive);
    archive.set(archive_keys::common::kButtonGroup, int32Value(buttonGroup_));
}

void QNLFramoraLCDButtonControl::readArchive(const PlistDictionary& archive)
{
    QNLMultiColorButtonControl::readArchive(archive);
    // A missing group reads as no group, as the driver reads it.
    buttonGroup_ = archive.number<std::int32_t>(archive_keys::common::kButtonGroup).value_or(-1);
}

// --- continuous controls

QNLEncoderControl::QNLEncoderControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

// A name set by the user wins. Otherwise the action decides: a scroll emulation shows the arrow,
// the trackball sensitivity function its short label, and anything else an empty text.
std::string QNLEncoderControl::displayableName() const
{
    std::string name = QNLControl::displayableName();
    if (!name.empty())
        return name;
    // An optional without a value is unequal to any number, so an emulation action that reports no
    // group falls through to the next test.
    if (actionIs(action(), kEncoderEmulation) && action()->emulatedGroupIndex() == kDisplayScrollGroup)
        return kScrollArrowName;
    if (actionIs(action(), kEncoderSpecial) && action()->specialMode() == kTrackballSensitivityMode)
        return "Tb Sens";
    return "";
}

QNL4WayControl::QNL4WayControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

bool QNL4WayControl::copyFromWithoutEmulation(const QNLControl& source)
{
    // Name and action are settled by the base, which also guarantees the matching type that the
    // cast below needs.
    if (!QNLControl::copyFromWithoutEmulation(source))
        return false;
    const auto& other = static_cast<const QNL4WayControl&>(source);
    onColor_ = other.onColor_;
    brightness_ = other.brightness_;
    return true;
}

void QNL4WayControl::writeTo(PlistDictionary& archive) const
{
    QNLControl::writeTo(archive);
    archive.set(archive_keys::control::kColor, int32Value(onColor_));
    archive.set(archive_keys::control::kBrightness, int32Value(brightness_));
}

void QNL4WayControl::readArchive(const PlistDictionary& archive)
{
    QNLControl::readArchive(archive);
    // Colour and brightness fall back separately, each to its present value, so an archive may
    // hold just one of them.
    onColor_ = archive.number<std::int32_t>(archive_keys::control::kColor).value_or(onColor_);
    brightness_ = archive.number<std::int32_t>(archive_keys::control::kBrightness).value_or(brightness_);
}

QNLShuttleControl::QNLShuttleControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

QNLJogControl::QNLJogControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

void QNLJogControl::writeTo(PlistDictionary& archive) const
{
    QNLControl::writeTo(archive);
    archive.set(archive_keys::control::kJogSensitivity, int32Value(sensitivity_));
}

void QNLJogControl::readArchive(const PlistDictionary& archive)
{
    QNLControl::readArchive(archive);
    // A record without a sensitivity keeps the control's initial one, unlike the joystick, which
    // falls back to 0.
    sensitivity_ = archive.number<std::int32_t>(archive_keys::control::kJogSensitivity).value_or(sensitivity_);
}

QNLFaderControl::QNLFaderControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

// Only the emulation is tested. A fader in developer mode carries kEncoderSpecial, but it gets no
// sensitivity label as an encoder would; its name stays empty.
std::string QNLFaderControl::displayableName() const
{
    std::string name = QNLControl::displayableName();
    if (!name.empty())
        return name;
    if (actionIs(action(), kFaderEmulation) && action()->emulatedGroupIndex() == kFaderGroup)
        return kScrollArrowName;
    return "";
}

QNLJoystickControl::QNLJoystickControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

void QNLJoystickControl::writeTo(PlistDictionary& archive) const
{
    QNLControl::writeTo(archive);
    // The field is unsigned, so it is converted to the signed 64-bit form for the archive; values
    // below 2^63 are unchanged by this.
    archive.set(archive_keys::control::kJoystickSensitivity,
                Plist::integer(static_cast<std::int64_t>(joystickSensitivity_)));
}

void QNLJoystickControl::readArchive(const PlistDictionary& archive)
{
    QNLControl::readArchive(archive);
    joystickSensitivity_ = archive.number<std::uint64_t>(archive_keys::control::kJoystickSensitivity).value_or(0);
}

// --- displays

QNLDisplayControl::QNLDisplayControl(std::int32_t type, std::string name, const ControlPlacement& placement)
    : QNLControl(type, std::move(name), placement)
{
}

// Does not call the base version, which tests for the control kind of emulation and clears the
// action when it finds it. Here the display kind is tested and this display's own function is
// kept. The user name is copied in both cases, and a source without a function clears the one
// here.
bool QNLDisplayControl::copyFromWithoutEmulation(const QNLControl& source)
{
    if (source.qnlControlType() != qnlControlType())
        return false;
    setUserName(source.userName());
    const QNLAction* function = source.action();
    // An emulated display function stays as it is here.
    if (function && lowKind(function->actionType()) == kEmulatedDisplayKind)
        return true;
    adoptCopyOf(function);
    return true;
}

// Displays bypass the mode tables. The old function is dropped first, and only emulation supplies
// a new one, so any other mode leaves the display without a function.
void QNLDisplayControl::setActionMode(std::int32_t mode)
{
    adoptAction(nullptr);
    // The layer creates the emulated function for this display, so a display that has no layer
    // stays empty even in emulation mode.
    if (mode == action_mode::kEmulation && layer())
        adoptAction(layer()->createEmulatedActionForDisplay(this));
}

} // namespace editor
