/*
 * Gives displays their functions: custom text, lists of control names, emulated sources, a panel
 * icon and the built-in lines. A name list first works out from its owning control, or from the
 * panel's fixed layout, which run of controls it shows, keeps that in its source fields, and then
 * builds its text from the keyset selected in the editor. Text is put together on request, so
 * nothing here has to be told that a name or bank has changed. A new owning control makes the
 * place-dependent fields be worked out again. Archiving runs base first, then the class's own
 * keys.
 */
#include "editor/model/QNLDisplayAction.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/QNL_FramoraController.h"
#include "editor/model/TextFormat.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

// Names of the emulated display sources 0 to 2.
constexpr std::array<const char*, 3> kEmulatedSourceNames = { "LCD Line 1", "LCD Line 2", "Pot Values" };
// Fixed sample shared by the emulated and the built-in timecode display; no running timecode is
// read.
constexpr const char* kTimecodePreview = "01:00:00:00";
constexpr std::string_view kSelectedClipPreview = "Selected Clip: ----";

// The panel: its F keys choose the parameter bank, its parameter buttons
// come five to a bank.
constexpr std::int32_t kFramoraFKeyGroup = 38;
// Buttons of all banks lie one after another in this group, so a button's index is 5 * bank +
// position: the third button of bank 1 has index 7.
constexpr std::int32_t kFramoraParameterGroup = 39;
constexpr std::int32_t kFramoraParametersPerBank = 5;
constexpr std::int32_t kFramoraLineWidth = 40;

// Users of this pointer test it first; without a server, widths count as 0 and name lists have no
// source.
const QNL_Constant_Server* server() { return QNL_Constant_Server::defaultConstantServer(); }

// Where a function's display sits; a missing display counts as layer 0,
// group 0, index 0.
struct DisplayPlace {
    std::int32_t layer = 0;
    std::int32_t group = 0;
    std::int32_t index = 0;
};

// A control without a layer still keeps its own group and index; only the layer falls back to 0.
// All fields are 0 only when there is no control at all.
DisplayPlace placeOf(const QNLControl* control)
{
    if (!control)
        return {};
    return { control->layer() ? control->layer()->index() : 0, control->groupID(), control->controlIndex() };
}

// A result of 0 means that the width is not known, so callers must not cut text to it.
std::int32_t widthOf(const QNLControl* control)
{
    const DisplayPlace place = placeOf(control);
    return server() ? server()->widthOfDisplayInGroup(place.index, place.group) : 0;
}

// The displayable name of a control of the keyset selected in the editor;
// empty where there is no such control.
std::string selectedKeysetName(std::int32_t layer, std::int32_t group, std::int32_t index)
{
    // Names come from the selected keyset, not from the keyset that owns the display, so the same
    // action can give other text once another keyset is selected.
    const QNLModelData* model = QNLModelData::defaultModelData();
    const QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    const QNLControl* control = keyset ? keyset->controlForLayerGroupAtIndex(layer, group, index) : nullptr;
    return control ? control->displayableName() : std::string();
}

// Turns a computed width into a length. A negative value cast straight to size_t would become a
// huge count, so it is clamped to 0 first.
std::size_t nonNegative(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Keeps an absent key (no value) apart from a stored empty string, which a plain string result
// could not do.
std::optional<std::string> optionalString(const PlistDictionary& dict, const char* key)
{
    const std::string* s = dict.string(key);
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

// An absent key or one that does not read as a number gives 0, so older or partial archives still
// load.
std::int32_t readInt(const PlistDictionary& dict, const char* key)
{
    return dict.number<std::int32_t>(key).value_or(0);
}

} // namespace

// The cast also covers a null action: it yields null, and the result is none, as for an action
// that shows no text.
std::optional<std::string> previewText(const QNLAction* action)
{
    const auto* display = dynamic_cast<const QNLDisplayText*>(action);
    return display ? display->text() : std::nullopt;
}

// --- custom text

std::optional<std::string> QNLDisplayTextAction::editorTabID() const { return "TEXT"; }

std::optional<std::string> QNLDisplayTextAction::actionDescriptor() const
{
    return "Custom Text \"" + text_.value_or("") + "\"";
}

void QNLDisplayTextAction::writeTo(PlistDictionary& archive) const
{
    QNLLCDDisplayAction::writeTo(archive);
    // The key is left out when there is no text, so that reading the archive back gives no text
    // again instead of an empty one.
    if (text_)
        archive.set(archive_keys::display_function::kText, Plist::string(*text_));
}

void QNLDisplayTextAction::readArchive(const PlistDictionary& archive)
{
    QNLLCDDisplayAction::readArchive(archive);
    // Assigned even when the key is absent, so text held before the read does not survive it.
    text_ = optionalString(archive, archive_keys::display_function::kText);
}

std::int32_t QNLLCDDisplayTextAction::actionType() const { return action_type::kLCDDisplayText; }

// Cuts the text to the display it is being attached to: with a width of 40, a text of 50
// characters keeps its first 40. The characters cut off are lost, so moving the action to a wider
// display later does not bring them back.
void QNLLCDDisplayTextAction::setOwningControl(QNLControl* control)
{
    QNLDisplayTextAction::setOwningControl(control);
    // A display without a known width keeps the whole text.
    const std::int32_t width = widthOf(control);
    const std::optional<std::string> current = text();
    if (width > 0 && current)
        setText(std::string(text::firstCharacters(*current, static_cast<std::size_t>(width))));
}

std::int32_t QNLLCDButtonDisplayTextAction::actionType() const { return action_type::kLCDButtonDisplayText; }

// --- name lists

void QNLDisplayControlNameAction::setOwningControl(QNLControl* control)
{
    // The base call must come first, because the source lookup reads owningControl() and would
    // otherwise use the previous control's place.
    QNLLCDDisplayAction::setOwningControl(control);
    getSourceControlInfoFromControl();
}

// Const because nameList() refreshes the source from the const text(), which is why these fields
// have to be writable in a const object. The layer is not a parameter: it is taken from the owning
// control, so a list names controls of its display's own layer.
void QNLDisplayControlNameAction::setSource(std::int32_t group, std::int32_t first, std::int32_t count,
                                            std::int32_t width) const
{
    sourceLayer_ = placeOf(owningControl()).layer;
    sourceControlGroup_ = group;
    firstSourceControl_ = first;
    numSourceControls_ = count;
    displayWidth_ = width;
}

// Refreshes the source, then gives every control an equal field followed by one blank.
std::string QNLDisplayControlNameAction::nameList() const
{
    getSourceControlInfoFromControl();
    std::string out;
    // Besides giving an empty list, this keeps the division below from dividing by 0.
    if (numSourceControls_ <= 0)
        return out;
    // The 1 taken off is the blank after each name: width 40 with 5 controls gives 40 / 5 - 1 = 7
    // characters, and 5 * (7 + 1) fills the 40. The division drops any remainder, so width 42 also
    // gives 7. A width too small for the count gives 0, which leaves only the blanks.
    const std::size_t field = nonNegative(displayWidth_ / numSourceControls_ - 1);
    // Asks the virtual method rather than the field, so that a subclass can shift the run, as the
    // panel does by its bank.
    const std::int32_t first = getFirstSourceControl();
    for (std::int32_t i = 0; i < numSourceControls_; ++i) {
        out += text::fitToWidth(selectedKeysetName(sourceLayer_, sourceControlGroup_, first + i), field);
        out += ' ';
    }
    return out;
}

std::optional<std::string> QNLDisplayControlNameAction::text() const { return nameList(); }

// Tests against the source fields as last stored and does not refresh them. The layer is not
// compared, so a control with the same group and index in another layer also matches.
bool QNLDisplayControlNameAction::needsUpdateForThisControl(const QNLControl* control) const
{
    if (!control || control->groupID() != sourceControlGroup_)
        return false;
    // Held in 64 bits so that first + count cannot overflow. The end is exclusive: first 5 with
    // count 5 matches indexes 5 to 9.
    const std::int64_t first = getFirstSourceControl();
    return control->controlIndex() >= first && control->controlIndex() < first + numSourceControls_;
}

void QNLDisplayControlNameAction::writeTo(PlistDictionary& archive) const
{
    QNLLCDDisplayAction::writeTo(archive);
    archive.set(archive_keys::common::kLayerIndex, Plist::integer(sourceLayer_));
    archive.set(archive_keys::common::kGroupID, Plist::integer(sourceControlGroup_));
    // Stores the unshifted start, not getFirstSourceControl(), so the bank that happens to be
    // current does not get into the archive.
    archive.set(archive_keys::common::kControlIndex, Plist::integer(firstSourceControl_));
    archive.set(archive_keys::display_function::kCount, Plist::integer(numSourceControls_));
    archive.set(archive_keys::display_function::kWidth, Plist::integer(displayWidth_));
}

// Restores the fields as stored, but they last only until the next source lookup; nameList() does
// one before it uses them. Until then they decide what needsUpdateForThisControl() matches, and an
// absent count of 0 matches nothing.
void QNLDisplayControlNameAction::readArchive(const PlistDictionary& archive)
{
    QNLLCDDisplayAction::readArchive(archive);
    sourceLayer_ = readInt(archive, archive_keys::common::kLayerIndex);
    sourceControlGroup_ = readInt(archive, archive_keys::common::kGroupID);
    firstSourceControl_ = readInt(archive, archive_keys::common::kControlIndex);
    numSourceControls_ = readInt(archive, archive_keys::display_function::kCount);
    displayWidth_ = readInt(archive, archive_keys::display_function::kWidth);
}

template <std::int32_t Code>
QNLLCDDisplayNameListAction<Code>::QNLLCDDisplayNameListAction(QNLControl* control)
    : QNLDisplayControlNameAction(control)
{
    // Called in this constructor because a virtual call made while the base is being constructed
    // would not reach this class's override.
    getSourceControlInfoFromControl();
}

template <std::int32_t Code>
std::unique_ptr<QNLAction> QNLLCDDisplayNameListAction<Code>::clone() const
{
    // The copy keeps the source fields as they stand; they follow a new display once
    // setOwningControl() is called on the copy.
    return std::make_unique<QNLLCDDisplayNameListAction>(*this);
}

template <std::int32_t Code>
std::optional<std::string> QNLLCDDisplayNameListAction<Code>::editorTabID() const
{
    return Code == action_type::kLCDDisplayEncoderName ? "ENAM" : "BNAM";
}

template <std::int32_t Code>
std::optional<std::string> QNLLCDDisplayNameListAction<Code>::actionDescriptor() const
{
    return Code == action_type::kLCDDisplayEncoderName ? "Encoder Names" : "Button Names";
}

template <std::int32_t Code>
void QNLLCDDisplayNameListAction<Code>::getSourceControlInfoFromControl() const
{
    // This console describes no button-name source: such a line names
    // nothing rather than another display's controls.
    const DisplayPlace place = placeOf(owningControl());
    const SourceControlGroup* source = nullptr;
    if (server()) {
        source = Code == action_type::kLCDDisplayEncoderName
            ? server()->sourceControlGroupFromGroupAndDisplay(place.group, place.index)
            : server()->sourceButtonGroupFromGroupAndDisplay(place.group, place.index);
    }
    // Zeros are stored when there is no source, so that an earlier display's run does not linger.
    // With a count of 0 the list is empty and no control triggers an update.
    if (source)
        setSource(source->group, source->first, source->count, source->width);
    else
        setSource(0, 0, 0, 0);
}

// The members are defined in this source file, so each code in use must be instantiated here; a
// further code without its own line would fail to link.
template class QNLLCDDisplayNameListAction<action_type::kLCDDisplayEncoderName>;
template class QNLLCDDisplayNameListAction<action_type::kLCDDisplayButtonName>;

// --- the panel's LCD line

QNLFramoraLCDDisplayButtonNameAction::QNLFramoraLCDDisplayButtonNameAction(QNLControl* control, std::int32_t mode)
    : QNLDisplayControlNameAction(control), lcdDisplayMode_(mode)
{
    getSourceControlInfoFromControl();
}

std::unique_ptr<QNLAction> QNLFramoraLCDDisplayButtonNameAction::clone() const
{
    return std::make_unique<QNLFramoraLCDDisplayButtonNameAction>(*this);
}

std::int32_t QNLFramoraLCDDisplayButtonNameAction::actionType() const { return action_type::kFramoraLCDDisplayButtonName; }

std::optional<std::string> QNLFramoraLCDDisplayButtonNameAction::editorTabID() const { return "ENAM"; }

std::optional<std::string> QNLFramoraLCDDisplayButtonNameAction::actionDescriptor() const
{
    // The other modes also have no text, see text() below.
    return lcdDisplayMode_ == kParameterNames || lcdDisplayMode_ == kFKeyAndParameter ? "Button Names" : "??";
}

// The panel's run is fixed, so the owning control supplies only the layer. The start of 0 is the
// base to which getFirstSourceControl() adds the bank.
void QNLFramoraLCDDisplayButtonNameAction::getSourceControlInfoFromControl() const
{
    setSource(kFramoraParameterGroup, 0, kFramoraParametersPerBank, kFramoraLineWidth);
}

// Moves the run to the current bank at each call: bank 0 names buttons 0 to 4, bank 2 names 10 to
// 14.
std::int32_t QNLFramoraLCDDisplayButtonNameAction::getFirstSourceControl() const
{
    return firstSourceControl() + kFramoraParametersPerBank * QNL_FramoraController::currentParamBank();
}

bool QNLFramoraLCDDisplayButtonNameAction::needsUpdateForThisControl(const QNLControl* control) const
{
    // In this mode the text holds an F key's name, which the base test would miss since it knows
    // only the parameter group. Every F key counts, not just the current bank's. Parameter buttons
    // still go through the base test.
    if (lcdDisplayMode_ == kFKeyAndParameter && control && control->groupID() == kFramoraFKeyGroup)
        return true;
    return QNLDisplayControlNameAction::needsUpdateForThisControl(control);
}

// Builds the text from the current bank and the current action in it. With bank 1 and action 2 it
// looks up F key 1 and parameter button 5 * 1 + 2 = 7; if neither has a name, the text is "(F2:
// P3)" before it is fitted to the line.
std::string QNLFramoraLCDDisplayButtonNameAction::fKeyAndParameter() const
{
    const std::int32_t paramBank = QNL_FramoraController::currentParamBank();
    const std::int32_t actionBank = QNL_FramoraController::currentActionBank();
    std::string fKey = selectedKeysetName(sourceLayer(), kFramoraFKeyGroup, paramBank);
    // Labels count from 1 while banks count from 0. Widening before adding 1 keeps the largest
    // bank number from overflowing.
    if (fKey.empty())
        fKey = "F" + std::to_string(std::int64_t(paramBank) + 1);
    std::string parameter = selectedKeysetName(sourceLayer(), kFramoraParameterGroup,
                                               kFramoraParametersPerBank * paramBank + actionBank);
    // The label numbers the button within its bank, so button 7 becomes P3, not P8.
    if (parameter.empty())
        parameter = "P" + std::to_string(std::int64_t(actionBank) + 1);
    return text::fitToWidth("(" + fKey + ": " + parameter + ")", kFramoraLineWidth);
}

std::optional<std::string> QNLFramoraLCDDisplayButtonNameAction::text() const
{
    // Built before the mode is looked at, because nameList() also refreshes the source layer that
    // fKeyAndParameter() reads. Moving it into the first case would leave that layer as last
    // stored.
    std::string names = nameList();
    switch (lcdDisplayMode_) {
    case kParameterNames:
        return names;
    case kFKeyAndParameter:
        return fKeyAndParameter();
    default:
        // An unknown mode has empty text rather than none, so the display still counts as one that
        // shows text.
        return std::string();
    }
}

void QNLFramoraLCDDisplayButtonNameAction::writeTo(PlistDictionary& archive) const
{
    QNLDisplayControlNameAction::writeTo(archive);
    archive.set(archive_keys::display_function::kMode, Plist::integer(lcdDisplayMode_));
}

void QNLFramoraLCDDisplayButtonNameAction::readArchive(const PlistDictionary& archive)
{
    QNLDisplayControlNameAction::readArchive(archive);
    lcdDisplayMode_ = readInt(archive, archive_keys::display_function::kMode);
    // Replaces the source values just read with the panel's own layout and the owner's layer; of
    // this class's keys, only the mode takes lasting effect.
    getSourceControlInfoFromControl();
}

// --- emulated displays

QNLDisplayEmulationAction::QNLDisplayEmulationAction(QNLControl* control, std::int32_t source)
    : QNLLCDDisplayAction(control)
{
    setDisplaySource(source);
    takeShapeFromControl();
}

std::optional<std::string> QNLDisplayEmulationAction::editorTabID() const { return "EMUL"; }

std::optional<std::string> QNLDisplayEmulationAction::actionDescriptor() const
{
    // The text is the source's name, or nothing after the dash while no name has been set.
    return "Emulation- " + text_.value_or("");
}

void QNLDisplayEmulationAction::setDisplaySource(std::int32_t source)
{
    // The test for text matters at the first call: the requested source may equal the field's
    // starting value while its name is still missing.
    if (source == displaySource_ && text_)
        return;
    displaySource_ = source;
    // Only sources 0 to 2 have names. Any other number is stored as it is and leaves the text
    // unchanged.
    if (source >= 0 && source < std::int32_t(kEmulatedSourceNames.size()))
        text_ = kEmulatedSourceNames[static_cast<std::size_t>(source)];
}

// Takes encoder count and width from the server's description of the owner's display, or 0 for
// both if it has none. The first encoder is not touched.
void QNLDisplayEmulationAction::takeShapeFromControl()
{
    const DisplayPlace place = placeOf(owningControl());
    const EmulatedDisplayInfo* info
        = server() ? server()->emulatedDisplayInfoFromGroupAndDisplay(place.group, place.index) : nullptr;
    numEncoders_ = info ? info->encoders : 0;
    displayWidth_ = info ? info->width : 0;
}

void QNLDisplayEmulationAction::setOwningControl(QNLControl* control)
{
    QNLLCDDisplayAction::setOwningControl(control);
    // Runs after the base call, which makes owningControl() return the new display.
    takeShapeFromControl();
}

void QNLDisplayEmulationAction::writeTo(PlistDictionary& archive) const
{
    QNLLCDDisplayAction::writeTo(archive);
    archive.set(archive_keys::display_function::kSource, Plist::integer(displaySource_));
    archive.set(archive_keys::common::kControlIndex, Plist::integer(firstEncoder_));
    archive.set(archive_keys::display_function::kCount, Plist::integer(numEncoders_));
    archive.set(archive_keys::display_function::kWidth, Plist::integer(displayWidth_));
}

void QNLDisplayEmulationAction::readArchive(const PlistDictionary& archive)
{
    QNLLCDDisplayAction::readArchive(archive);
    // Goes through the setter because the name is not archived by this class and has to follow the
    // source number.
    setDisplaySource(readInt(archive, archive_keys::display_function::kSource));
    // The archived shape replaces what the display gave.
    firstEncoder_ = readInt(archive, archive_keys::common::kControlIndex);
    numEncoders_ = readInt(archive, archive_keys::display_function::kCount);
    displayWidth_ = readInt(archive, archive_keys::display_function::kWidth);
}

std::unique_ptr<QNLAction> QNLLCDDisplayEmulationAction::clone() const
{
    return std::make_unique<QNLLCDDisplayEmulationAction>(*this);
}

std::int32_t QNLLCDDisplayEmulationAction::actionType() const { return action_type::kLCDDisplayEmulation; }

// --- three-line encoder names

QNLSpanloDisplayEncoderNameAction::QNLSpanloDisplayEncoderNameAction(QNLControl* control, std::int32_t line1,
                                                                     std::int32_t line2, std::int32_t line3)
    : QNLLCDDisplayAction(control), encoderGroups_ { line1, line2, line3 }
{
    takePlaceFromControl();
}

std::unique_ptr<QNLAction> QNLSpanloDisplayEncoderNameAction::clone() const
{
    return std::make_unique<QNLSpanloDisplayEncoderNameAction>(*this);
}

std::int32_t QNLSpanloDisplayEncoderNameAction::actionType() const { return action_type::kSpanloDisplayEncoderName; }

std::optional<std::string> QNLSpanloDisplayEncoderNameAction::editorTabID() const { return "ENAM"; }

std::optional<std::string> QNLSpanloDisplayEncoderNameAction::actionDescriptor() const { return "Encoder Names"; }

void QNLSpanloDisplayEncoderNameAction::takePlaceFromControl()
{
    // The display's own group is not kept, since the encoder groups come from the three line
    // settings.
    const DisplayPlace place = placeOf(owningControl());
    sourceLayer_ = place.layer;
    displayIndex_ = place.index;
}

void QNLSpanloDisplayEncoderNameAction::setOwningControl(QNLControl* control)
{
    QNLLCDDisplayAction::setOwningControl(control);
    takePlaceFromControl();
}

std::int32_t QNLSpanloDisplayEncoderNameAction::encoderGroupAtIndex(std::int32_t line) const
{
    if (line < 0)
        return kNoGroup;
    // A line past the end answers with the last line's group, while a negative one has no group.
    // The setter below is stricter and ignores both.
    return encoderGroups_[static_cast<std::size_t>(std::min(line, kLines - 1))];
}

void QNLSpanloDisplayEncoderNameAction::setEncoderGroupAtIndex(std::int32_t group, std::int32_t line)
{
    if (line >= 0 && line < kLines)
        encoderGroups_[static_cast<std::size_t>(line)] = group;
}

// Shows one encoder name per line: the display's own index picks the encoder in each line's group,
// so display 3 names encoder 3 of all three groups.
std::optional<std::string> QNLSpanloDisplayEncoderNameAction::text() const
{
    std::string out;
    for (std::int32_t line = 0; line < kLines; ++line) {
        // The break is added before the group is tested, so a line without a group stays as an
        // empty line and the later ones keep their position. Groups 2, -1 and 4 give a name, an
        // empty line and a name.
        if (line > 0)
            out += '\n';
        const std::int32_t group = encoderGroups_[static_cast<std::size_t>(line)];
        if (group < 0)
            continue;
        out += text::firstCharacters(selectedKeysetName(sourceLayer_, group, displayIndex_),
                                     nonNegative(displayWidth_));
    }
    return out;
}

void QNLSpanloDisplayEncoderNameAction::writeTo(PlistDictionary& archive) const
{
    QNLLCDDisplayAction::writeTo(archive);
    // An entry's position is its line, so lines without a group are written too; leaving them out
    // would move later groups up.
    PlistArray groups;
    for (std::int32_t group : encoderGroups_)
        groups.push_back(Plist::integer(group));
    archive.set(archive_keys::common::kGroupID, Plist(std::move(groups)));
}

void QNLSpanloDisplayEncoderNameAction::readArchive(const PlistDictionary& archive)
{
    QNLLCDDisplayAction::readArchive(archive);
    // Layer and display index are not in the archive under this class's keys, so they come from
    // the owning control.
    takePlaceFromControl();
    // A missing array or entry is a line without group, as the driver
    // reads it.
    const PlistArray* groups = archive.array(archive_keys::common::kGroupID);
    // Runs over the lines, not the array, so extra entries are ignored and a short array still
    // sets every line: an array holding just 4 gives group 4 on the first line and no group on the
    // rest.
    for (std::size_t line = 0; line < encoderGroups_.size(); ++line) {
        const bool present = groups && line < groups->size();
        encoderGroups_[line] = present ? (*groups)[line].number<std::int32_t>().value_or(kNoGroup) : kNoGroup;
    }
}

// --- timecode, icon, none

std::unique_ptr<QNLAction> QNLTimecodeDisplayEmulationAction::clone() const
{
    return std::make_unique<QNLTimecodeDisplayEmulationAction>(*this);
}

std::int32_t QNLTimecodeDisplayEmulationAction::actionType() const { return action_type::kTimecodeDisplayEmulation; }

std::optional<std::string> QNLTimecodeDisplayEmulationAction::editorTabID() const { return "EMUL"; }

// Describes the emulation mode of the selected keyset, which need not be the display's own. Having
// no model or no selected keyset counts as mode 0, not active.
std::optional<std::string> QNLTimecodeDisplayEmulationAction::actionDescriptor() const
{
    const QNLModelData* model = QNLModelData::defaultModelData();
    const QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    const std::uint32_t mode = keyset ? keyset->emulationMode() : 0;
    if (mode == 0)
        return "Emulation Mode Not Active";
    // Mode 1 is shown as A, any other nonzero mode as B.
    return std::string("Emulation: Mode ") + (mode == 1 ? "A" : "B") + " Timecode Display";
}

std::optional<std::string> QNLTimecodeDisplayEmulationAction::text() const { return kTimecodePreview; }

std::unique_ptr<QNLAction> QNLFramoraLCDButtonDisplayIconAction::clone() const
{
    return std::make_unique<QNLFramoraLCDButtonDisplayIconAction>(*this);
}

std::int32_t QNLFramoraLCDButtonDisplayIconAction::actionType() const { return action_type::kFramoraLCDButtonDisplayIcon; }

std::optional<std::string> QNLFramoraLCDButtonDisplayIconAction::editorTabID() const { return "ICON"; }

std::optional<std::string> QNLFramoraLCDButtonDisplayIconAction::actionDescriptor() const
{
    return "ROM Icon #" + std::to_string(romIcon_);
}

void QNLFramoraLCDButtonDisplayIconAction::writeTo(PlistDictionary& archive) const
{
    QNLDisplayAction::writeTo(archive);
    archive.set(archive_keys::display_function::kIcon, Plist::integer(romIcon_));
}

void QNLFramoraLCDButtonDisplayIconAction::readArchive(const PlistDictionary& archive)
{
    QNLDisplayAction::readArchive(archive);
    // An archive without the key selects icon 0.
    romIcon_ = readInt(archive, archive_keys::display_function::kIcon);
}

std::unique_ptr<QNLAction> QNLNULLDisplayAction::clone() const { return std::make_unique<QNLNULLDisplayAction>(*this); }

std::int32_t QNLNULLDisplayAction::actionType() const { return action_type::kNoDisplayFunction; }

// --- built-in display functions

std::unique_ptr<QNLAction> QNLBuiltInLCDDisplayAction::clone() const
{
    return std::make_unique<QNLBuiltInLCDDisplayAction>(*this);
}

std::int32_t QNLBuiltInLCDDisplayAction::actionType() const { return action_type::kBuiltInLCDDisplay; }

// Pads the sample out to the display's width. The owner gives only the index; the group is the
// server's LCD display group, whatever group the owner is in.
std::optional<std::string> QNLBuiltInLCDDisplayAction::text() const
{
    const DisplayPlace place = placeOf(owningControl());
    const std::int32_t width = server() ? server()->widthOfDisplayInGroup(place.index, server()->lcdDisplayGroupID()) : 0;
    std::string out(kSelectedClipPreview);
    // The sample has 19 characters, so a width of 40 adds 21 blanks. Both sides are made signed
    // before subtracting: with a width of 0 the result is -19, which adds nothing, where an
    // unsigned one would wrap to a huge count. A narrower display gets the whole sample, not cut.
    out.append(nonNegative(std::int64_t(width) - std::int64_t(kSelectedClipPreview.size())), ' ');
    return out;
}

std::unique_ptr<QNLAction> QNLBuiltInTimecodeDisplayAction::clone() const
{
    return std::make_unique<QNLBuiltInTimecodeDisplayAction>(*this);
}

std::int32_t QNLBuiltInTimecodeDisplayAction::actionType() const { return action_type::kBuiltInTimecodeDisplay; }

std::optional<std::string> QNLBuiltInTimecodeDisplayAction::text() const { return kTimecodePreview; }

} // namespace editor
