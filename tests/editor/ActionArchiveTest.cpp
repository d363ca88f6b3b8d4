// Actions and display functions through the archive factory: every class
// the factory knows survives write, read and copy; codes without a class
// give no action; Set All Controls gives each control its mode's default.

#include "ModelTestSupport.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLMIDIAction.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/model/QNLNULLAction.h"
#include "editor/model/QNLSpecialAction.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "ipc/ArchiveKeys.h"

#include <functional>
#include <map>

namespace editor {
namespace {

using namespace action_type;
using platform::Plist;
using platform::PlistDictionary;
using testing::archiveOf;

// The third byte is the placeholder for the control's value, not a fixed data byte. The two arrays
// differ in length, so the sizes passed along with them, 3 and 2, must match the array used.
const std::uint8_t kNoteOn[] = { 0x90, 0x3C, kMIDIValuePlaceholder };
const std::uint8_t kController[] = { 0xB0, 0x07 };

// One element has text and a modifier, the other has no text and no modifier, so both the present
// and the absent text go through the archive.
KeySequence twoKeystrokes()
{
    return { QNLKeystrokeElement("a", 0, modifier_flag::kCommand), QNLKeystrokeElement(std::nullopt, 0x7E, 0) };
}

// Sets every listed field to something other than zero, false or empty, and gives the two indexes
// different values, so that a reader mixing up group 2 and command 5 would be noticed.
BuiltInCommand sampleCommand()
{
    BuiltInCommand c;
    c.delay = 50;
    c.repeat = true;
    c.commandGroupIndex = 2;
    c.commandIndex = 5;
    c.commandGroupName = "Edit";
    c.commandName = "Blade";
    c.keyCode = 0x0B;
    c.modifierFlags = modifier_flag::kShift;
    return c;
}

// Like the other sample makers, this leaves the owning control null; the archive factory attaches
// the owner later. Only direction 1 receives keystrokes, so the sample also covers directions left
// as the constructor set them.
template <class A>
std::unique_ptr<QNLAction> keySequences()
{
    auto a = std::make_unique<A>(nullptr, 50, true);
    a->setSequenceForDirection(twoKeystrokes(), 1);
    return a;
}

// The two coordinates differ, one a fraction and one a whole number, so a reader that swaps them
// or cuts off the fraction changes the archive.
template <class A>
std::unique_ptr<QNLAction> mouse()
{
    auto a = std::make_unique<A>(4, nullptr);
    a->setLocationType(3);
    a->setLocation({ 0.25, 40 });
    a->setModifierFlags(modifier_flag::kOption);
    a->setUsePartialWindowName(true);
    a->setWindowName("Timeline");
    return a;
}

// Custom mode is used because it carries message bytes; the native mode made by the type and mode
// factory has a message size of 0.
template <class A>
std::unique_ptr<QNLAction> customMIDI()
{
    return std::make_unique<A>(midi_mode::kCustom, kNoteOn, 3, nullptr);
}

template <class A>
std::unique_ptr<QNLAction> special()
{
    return std::make_unique<A>(nullptr, 5);
}

template <class A>
std::unique_ptr<QNLAction> emulation()
{
    return std::make_unique<A>(nullptr, 3, 2, true, false);
}

template <class A>
std::unique_ptr<QNLAction> builtIn()
{
    return std::make_unique<A>(nullptr, sampleCommand());
}

// The line break inside the text has to come back unchanged.
template <class A>
std::unique_ptr<QNLAction> customText()
{
    return std::make_unique<A>(nullptr, "Line one\nline two");
}

// For classes that need nothing but an owning control, so the sample has no further values to set.
template <class A>
std::unique_ptr<QNLAction> plain()
{
    return std::make_unique<A>(nullptr);
}

// A sample with fields away from their defaults, per code of the archive
// factory.
const std::map<std::int32_t, std::function<std::unique_ptr<QNLAction>()>> kSamples = {
    { kButtonBuiltIn, builtIn<QNLButtonBuiltInAction> },
    { kButtonKeySequence,
      [] {
          // A button's sequence is set without a direction, which is why the shared key sequence
          // maker does not fit here.
          auto a = std::make_unique<QNLButtonKeySequenceAction>(nullptr, 50, true);
          a->setSequence(twoKeystrokes());
          return std::unique_ptr<QNLAction>(std::move(a));
      } },
    { kButtonMouse, mouse<QNLButtonMouseAction> },
    { kButtonMIDI, customMIDI<QNLButtonMIDIAction> },
    { kButtonSpecial, special<QNLButtonSpecialAction> },
    { kButtonEmulation, emulation<QNLButtonEmulationAction> },
    { kEncoderBuiltIn, builtIn<QNLEncoderBuiltInAction> },
    { kEncoderKeySequence, keySequences<QNLEncoderKeySequenceAction> },
    { kEncoderMouse, mouse<QNLEncoderMouseAction> },
    { kEncoderMIDI, customMIDI<QNLEncoderMIDIAction> },
    { kEncoderSpecial, special<QNLEncoderSpecialAction> },
    { kEncoderEmulation, emulation<QNLEncoderEmulationAction> },
    { kFourWayBuiltIn, builtIn<QNL4WayBuiltInAction> },
    { kFourWayKeySequence, keySequences<QNL4WayKeySequenceAction> },
    { kFourWayMouse, mouse<QNL4WayMouseAction> },
    { kFourWayMIDI,
      [] {
          // This class takes two messages. Different bytes and lengths, 3 and 2, would show it if
          // the second were read back as the first.
          return std::unique_ptr<QNLAction>(
              std::make_unique<QNL4WayMIDIAction>(midi_mode::kCustom, kNoteOn, 3, kController, 2, nullptr));
      } },
    { kFourWaySpecial, special<QNLSpecial4WayAction> },
    { kShuttleBuiltIn, builtIn<QNLShuttleBuiltInAction> },
    { kShuttleKeySequence, keySequences<QNLShuttleKeySequenceAction> },
    { kShuttleMouse, mouse<QNLShuttleMouseAction> },
    { kShuttleMIDI, customMIDI<QNLShuttleMIDIAction> },
    { kShuttleSpecial, special<QNLShuttleSpecialAction> },
    { kJogBuiltIn, builtIn<QNLJogBuiltInAction> },
    { kJogKeySequence, keySequences<QNLJogKeySequenceAction> },
    { kJogMouse, mouse<QNLJogMouseAction> },
    { kJogMIDI, customMIDI<QNLJogMIDIAction> },
    { kJogSpecial, special<QNLSpecialJogAction> },
    { kJogEmulation, emulation<QNLJogEmulationAction> },
    { kFaderEmulation, emulation<QNLFaderEmulationAction> },
    { kLCDDisplayText, customText<QNLLCDDisplayTextAction> },
    { kLCDDisplayEncoderName,
      [] {
          auto a = std::make_unique<QNLLCDDisplayEncoderNameAction>(nullptr);
          a->setSourceLayer(2);
          a->setSourceControlGroup(4);
          a->setFirstSourceControl(1);
          a->setNumSourceControls(5);
          a->setDisplayWidth(40);
          return std::unique_ptr<QNLAction>(std::move(a));
      } },
    { kLCDDisplayEmulation,
      [] {
          auto a = std::make_unique<QNLLCDDisplayEmulationAction>(nullptr, 2);
          a->setFirstEncoder(1);
          a->setNumEncoders(3);
          a->setDisplayWidth(24);
          return std::unique_ptr<QNLAction>(std::move(a));
      } },
    { kLCDDisplayButtonName, plain<QNLLCDDisplayButtonNameAction> },
    { kBuiltInLCDDisplay, builtIn<QNLBuiltInLCDDisplayAction> },
    { kTimecodeDisplayEmulation, plain<QNLTimecodeDisplayEmulationAction> },
    { kBuiltInTimecodeDisplay, builtIn<QNLBuiltInTimecodeDisplayAction> },
    { kSpanloDisplayEncoderName,
      [] { return std::unique_ptr<QNLAction>(std::make_unique<QNLSpanloDisplayEncoderNameAction>(nullptr, 33, -1, 34)); } },
    { kSpanloLCDButtonDisplayText, customText<QNLSpanloLCDButtonDisplayTextAction> },
    { kFramoraLCDButtonDisplayText, customText<QNLFramoraLCDButtonDisplayTextAction> },
    { kFramoraLCDButtonDisplayIcon,
      [] { return std::unique_ptr<QNLAction>(std::make_unique<QNLFramoraLCDButtonDisplayIconAction>(nullptr, 17)); } },
    { kFramoraLCDDisplayButtonName,
      [] { return std::unique_ptr<QNLAction>(std::make_unique<QNLFramoraLCDDisplayButtonNameAction>(nullptr, 1)); } },
};

class ActionArchiveTest : public testing::ModelTest {
protected:
    // Built anew for each test. As a fixture member it outlives every object created in a test
    // body.
    VYR7100_Constant_Server server;
};

// Keeps the sample table in step with the class table. A class newly marked as readable from an
// archive fails here until it has a sample, which in turn puts it through the round trip test. The
// second loop catches a sample filed under the wrong code.
TEST_F(ActionArchiveTest, EveryArchiveClassHasASample)
{
    for (const auto& row : QNLStandardActionTypes::actionClasses()) {
        if (row.fromArchive) {
            EXPECT_TRUE(kSamples.contains(row.actionType)) << std::hex << row.actionType;
        }
    }
    for (const auto& [code, make] : kSamples)
        EXPECT_EQ(make()->actionType(), code) << std::hex << code;
}

// Each sample goes through archive, factory and clone. Objects are compared through their
// archives, which avoids needing an equality operator on every action class. A field that the
// reader drops falls back to its default and makes the second archive differ, which is why the
// samples stay away from defaults.
TEST_F(ActionArchiveTest, WriteReadBackAndCopyKeepEveryField)
{
    // One button serves as owner for all codes, even those for jogs, faders and displays, so the
    // archive factory must not reject an action because of its owner's type.
    auto owner = QNLControl::createWithTypeAndName(control_type::kButton, "b", {});
    for (const auto& [code, make] : kSamples) {
        SCOPED_TRACE(::testing::Message() << std::hex << code);
        const std::unique_ptr<QNLAction> action = make();
        const PlistDictionary archive = archiveOf(*action);
        ASSERT_EQ(archive.begin()->first, archive_keys::action::kType) << "the type code comes first";
        EXPECT_EQ(archive.number<std::int32_t>(archive_keys::action::kType), code);

        const auto back = QNLStandardActionTypes::createActionFromArchiveAndControl(archive, owner.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->actionType(), code);
        EXPECT_EQ(back->owningControl(), owner.get());
        // The sample has no owner and the object read back has one, yet the archives must be
        // equal: the owner is not part of what is written.
        EXPECT_EQ(archiveOf(*back), archive);
        EXPECT_EQ(back->actionDescriptor(), action->actionDescriptor());
        EXPECT_TRUE(back->editorTabID().has_value());

        const auto copy = back->clone();
        // typeid on a reference to a polymorphic object gives its dynamic type. A class that
        // inherits clone() from its base instead of overriding it would yield the base type and
        // fail here.
        const QNLAction& copied = *copy;
        const QNLAction& original = *back;
        EXPECT_EQ(typeid(copied), typeid(original));
        // A clone keeps the owner of its source; it does not start out detached.
        EXPECT_EQ(copy->owningControl(), owner.get());
        EXPECT_EQ(archiveOf(*copy), archive);
    }
}

// Covers the ways to get a null action: a code without a class, no type entry at all, and a type
// entry of the wrong kind. Callers of the factory have to be ready for null. Some of these codes
// do have names, such as emulation for four-way and shuttle controls, but no class stands behind
// them.
TEST_F(ActionArchiveTest, CodesWithoutClassGiveNoAction)
{
    auto owner = QNLControl::createWithTypeAndName(control_type::kButton, "b", {});
    for (std::int32_t code : { 0, kNoAction, kNoDisplayFunction, kLCDButtonDisplayText, kFourWayEmulation,
                               kShuttleEmulation, 0x107, 0x100005 }) {
        PlistDictionary archive;
        archive.set(archive_keys::action::kType, Plist::integer(code));
        EXPECT_EQ(QNLStandardActionTypes::createActionFromArchiveAndControl(archive, owner.get()), nullptr)
            << std::hex << code;
    }
    EXPECT_EQ(QNLStandardActionTypes::createActionFromArchiveAndControl(PlistDictionary(), owner.get()), nullptr);
    PlistDictionary wrongKind;
    // Digits in a string are not converted to a number, so this counts as having no type code.
    wrongKind.set(archive_keys::action::kType, Plist::string("258"));
    EXPECT_EQ(QNLStandardActionTypes::createActionFromArchiveAndControl(wrongKind, owner.get()), nullptr);
}

// The null objects stand for "no action" in an archive. Reading one gives a null pointer rather
// than another null object, so code that handles a control's action must treat both forms as
// nothing assigned.
TEST_F(ActionArchiveTest, NullObjectsWriteOnlyTheirCodeAndDoNotComeBack)
{
    const QNLNULLAction none;
    const QNLNULLDisplayAction noDisplay;
    // The casts give both list elements the same pointer type; without them the loop could not
    // deduce the type of the list.
    for (const QNLAction* action : { static_cast<const QNLAction*>(&none), static_cast<const QNLAction*>(&noDisplay) }) {
        const PlistDictionary archive = archiveOf(*action);
        EXPECT_EQ(archive.size(), 1u);
        EXPECT_EQ(QNLStandardActionTypes::createActionFromArchiveAndControl(archive, nullptr), nullptr);
        EXPECT_EQ(action->actionDescriptor(), std::nullopt);
        EXPECT_EQ(previewText(action), std::nullopt);
    }
    EXPECT_EQ(archiveOf(none).number<std::int32_t>(archive_keys::action::kType), kNoAction);
    EXPECT_EQ(archiveOf(noDisplay).number<std::int32_t>(archive_keys::action::kType), kNoDisplayFunction);
}

// An action code nobody knows must not cost the user the rest of the control. Reading leaves the
// action null and keeps names, latch and colours, and writing then omits the action entry
// altogether.
TEST_F(ActionArchiveTest, ControlWithUnknownActionKeepsEverythingElse)
{
    PlistDictionary action;
    action.set(archive_keys::action::kType, Plist::integer(0x7777));
    action.set("QNLSpMode", Plist::integer(1));
    PlistDictionary control;
    control.set("QNLName", Plist::string("F1"));
    control.set("QNLUName", Plist::string("Play"));
    control.set("QNLType", Plist::integer(control_type::kMultiColorButton));
    control.set("QNLAction", action);
    control.set("QNLLatch", Plist::integer(1));
    control.set("QNLColor", Plist::integer(3));
    control.set("QNLOffColor", Plist::integer(1));

    auto read = QNLControl::createWithArchive(control, {});
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->action(), nullptr);
    EXPECT_EQ(read->userName(), "Play");
    EXPECT_TRUE(read->latched());
    // The cast is to a reference, so a control created with the wrong class throws and fails the
    // test instead of going on with a null pointer.
    auto& button = dynamic_cast<QNLMultiColorButtonControl&>(*read);
    EXPECT_EQ(button.onColor(), 3);
    EXPECT_EQ(button.offColor(), 1);
    PlistDictionary written = archiveOf(*read);
    EXPECT_FALSE(written.contains("QNLAction"));
    // Puts the dropped entry back so that the loop can compare every original key without an
    // exception for this one.
    written.set("QNLAction", action);
    // Runs over the original keys only, so the writer may add entries of its own. A missing key is
    // compared as an empty value and fails under its name.
    for (const auto& [key, value] : control)
        EXPECT_EQ(written.find(key) ? *written.find(key) : Plist(), value) << key;
}

// This factory builds a fresh action from a type code and a mode instead of an archive. A code may
// have a class and still give null here: button key sequences and LCD display text can be read
// from an archive, but have no default for the modes tried.
TEST_F(ActionArchiveTest, TypeAndModeFactoryMakesOnlyItsDefaults)
{
    auto owner = QNLControl::createWithTypeAndName(control_type::kButton, "b", {});
    EXPECT_EQ(QNLStandardActionTypes::createActionWithTypeModeAndControl(kButtonKeySequence, 1, owner.get()), nullptr);
    EXPECT_EQ(QNLStandardActionTypes::createActionWithTypeModeAndControl(kFourWayEmulation, 2, owner.get()), nullptr);
    EXPECT_EQ(QNLStandardActionTypes::createActionWithTypeModeAndControl(kLCDDisplayText, 0, owner.get()), nullptr);

    // Mode 1 selects native MIDI, which starts without message bytes. The four-way version below
    // must leave its second message empty too.
    auto midi = QNLStandardActionTypes::createActionWithTypeModeAndControl(kButtonMIDI, 1, owner.get());
    auto& native = dynamic_cast<QNLButtonMIDIAction&>(*midi);
    EXPECT_EQ(native.midiMode(), midi_mode::kNative);
    EXPECT_EQ(native.messageSize(), 0u);
    EXPECT_EQ(native.owningControl(), owner.get());

    auto ball = QNLStandardActionTypes::createActionWithTypeModeAndControl(kFourWayMIDI, 1, owner.get());
    EXPECT_EQ(dynamic_cast<QNL4WayMIDIAction&>(*ball).messageSize2(), 0u);

    // The mode number passed in, 8, has to arrive as the raw Ethernet mode of the new action.
    auto raw = QNLStandardActionTypes::createActionWithTypeModeAndControl(kShuttleSpecial, 8, owner.get());
    EXPECT_EQ(dynamic_cast<QNLShuttleSpecialAction&>(*raw).mode(), special_mode::kRawEthernet);

    // These display codes each have to give an object of their own type when called with mode 3.
    for (std::int32_t code : { kLCDDisplayButtonName, kBuiltInLCDDisplay, kBuiltInTimecodeDisplay,
                               kSpanloDisplayEncoderName, kSpanloLCDButtonDisplayText, kFramoraLCDButtonDisplayText,
                               kFramoraLCDButtonDisplayIcon, kFramoraLCDDisplayButtonName }) {
        auto made = QNLStandardActionTypes::createActionWithTypeModeAndControl(code, 3, owner.get());
        ASSERT_NE(made, nullptr) << std::hex << code;
        EXPECT_EQ(made->actionType(), code);
    }
}

// Set All Controls on a whole keyset: the default of each mode, by the
// kind of control.
TEST_F(ActionArchiveTest, SetAllControlsGivesEachKindItsModesDefault)
{
    // All cases share this keyset, so each mode is applied over what the previous one left behind.
    // The reference stays valid only as long as the model lives.
    auto model = VYR7100ModelData::create();
    QNLKeyset& keyset = *model->selectedKeyset();
    struct Case {
        std::int32_t controlType;
        std::int32_t mode;
        std::int32_t expectedType; // 0: no action
        std::int32_t expectedSubMode; // special or MIDI mode; -1 not checked
    };
    // Faders take the encoder classes for raw Ethernet and native MIDI. The four-way emulation
    // case directly follows one that gave four-ways a MIDI action, so its expected null shows that
    // the old action is removed and not just left in place.
    const Case cases[] = {
        { control_type::kButton, action_mode::kDeveloper, kButtonSpecial, special_mode::kDeveloper },
        { control_type::kButton, action_mode::kNativeMIDI, kButtonMIDI, midi_mode::kNative },
        { control_type::kButton, action_mode::kRawEthernet, kButtonSpecial, special_mode::kRawEthernet },
        { control_type::kFader, action_mode::kRawEthernet, kEncoderSpecial, special_mode::kRawEthernet },
        { control_type::kFader, action_mode::kNativeMIDI, kEncoderMIDI, midi_mode::kNative },
        { control_type::kFourWay, action_mode::kNativeMIDI, kFourWayMIDI, midi_mode::kNative },
        { control_type::kFourWay, action_mode::kEmulation, 0, -1 },
        { control_type::kShuttle, action_mode::kEmulation, 0, -1 },
        { control_type::kJog, action_mode::kDeveloper, kJogSpecial, special_mode::kDeveloper },
        { control_type::kJog, action_mode::kEmulation, kJogEmulation, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "control type " << c.controlType << " mode " << c.mode);
        keyset.setAllControlsToActionMode(c.mode);
        // Without this flag a control type that is absent from the keyset would pass with nothing
        // checked.
        bool seen = false;
        for (const auto& layer : keyset.layers()) {
            for (const auto& group : layer->groups()) {
                for (const auto& control : group) {
                    if (control->qnlControlType() != c.controlType)
                        continue;
                    seen = true;
                    const QNLAction* action = control->action();
                    if (c.expectedType == 0) {
                        EXPECT_EQ(action, nullptr);
                        continue;
                    }
                    // Ends the whole test on failure, since the lines below dereference the
                    // action.
                    ASSERT_NE(action, nullptr) << control->name();
                    EXPECT_EQ(action->actionType(), c.expectedType);
                    EXPECT_EQ(action->owningControl(), control.get());
                    // Has to come before the casts: an emulation action is neither special nor
                    // MIDI, so the reference cast below would throw for the jog emulation case.
                    if (c.expectedSubMode < 0)
                        continue;
                    if (auto* s = dynamic_cast<const QNLSpecialAction*>(action)) {
                        EXPECT_EQ(s->mode(), c.expectedSubMode);
                    } else {
                        EXPECT_EQ(dynamic_cast<const QNLMIDIAction&>(*action).midiMode(),
                                  std::uint32_t(c.expectedSubMode));
                    }
                }
            }
        }
        EXPECT_TRUE(seen);
    }
}

// Counts the actions by type over all layers, then checks two things: each emulation type listed
// is used at least once, and no action of another kind is left in the keyset. Controls without an
// action are skipped, as emulation has no class for some types.
TEST_F(ActionArchiveTest, EmulationModeGivesTheLayerTablesAssignments)
{
    auto model = VYR7100ModelData::create();
    QNLKeyset& keyset = *model->selectedKeyset();
    keyset.setAllControlsToActionMode(action_mode::kEmulation);
    std::map<std::int32_t, int> counts;
    for (const auto& layer : keyset.layers()) {
        // Goes through pointers so that control groups and display groups share one loop body
        // without being copied.
        for (const auto* groups : { &layer->groups(), &layer->displayGroups() }) {
            for (const auto& group : *groups) {
                for (const auto& control : group) {
                    if (control->action())
                        ++counts[control->action()->actionType()];
                }
            }
        }
    }
    // Looking up a code that never occurred adds it with a count of 0, so it fails this comparison
    // instead of throwing.
    for (std::int32_t code : { kButtonEmulation, kEncoderEmulation, kJogEmulation, kFaderEmulation,
                               kLCDDisplayEmulation, kTimecodeDisplayEmulation })
        EXPECT_GT(counts[code], 0) << std::hex << code;
    for (const auto& [code, count] : counts)
        EXPECT_TRUE(lowKind(code) == kEmulation || lowKind(code) == kEmulatedDisplayKind) << std::hex << code;

    // The first main LCD line shows emulated line 1, the second line 2.
    const QNLLayer& layer = *keyset.layers()[0];
    EXPECT_EQ(previewText(layer.displayControlForGroupAtIndex(0, 0)->action()), "LCD Line 1");
    EXPECT_EQ(previewText(layer.displayControlForGroupAtIndex(0, 1)->action()), "LCD Line 2");
}

// Fills the keyset with emulation, replaces one control's action and one display's function with
// other kinds, and expects the copy to hold just those two.
TEST_F(ActionArchiveTest, CopyWithoutEmulationDropsOnlyEmulationActions)
{
    auto model = VYR7100ModelData::create();
    QNLKeyset& keyset = *model->selectedKeyset();
    keyset.setAllControlsToActionMode(action_mode::kEmulation);
    QNLControl* button = keyset.controlForLayerGroupAtIndex(0, 0, 0);
    // Uses the two-byte message, so the size passed is 2. The action names the button as its owner
    // before it is assigned.
    const QNLButtonMIDIAction midi(midi_mode::kCustom, kController, 2, button);
    button->setAction(&midi);
    QNLControl* line = keyset.displayForLayerGroupAtIndex(0, 0, 0);
    const QNLLCDDisplayTextAction text(line, "kept");
    line->setAction(&text);

    const auto copy = keyset.copyWithoutEmulation();
    int actions = 0;
    for (const auto& layer : copy->layers()) {
        for (const auto* groups : { &layer->groups(), &layer->displayGroups() }) {
            for (const auto& group : *groups) {
                for (const auto& control : group) {
                    if (!control->action())
                        continue;
                    ++actions;
                    // The owner has to be the control in the copy. An action still pointing at the
                    // source control would be left dangling once the source keyset is gone.
                    EXPECT_EQ(control->action()->owningControl(), control.get());
                }
            }
        }
    }
    // One MIDI action and one display text. A higher count means emulation slipped through, a
    // lower one that the copy dropped too much.
    EXPECT_EQ(actions, 2);
    // Compared by archive because the owners differ: this action belongs to the copied button, the
    // local one to the source button.
    EXPECT_EQ(archiveOf(*copy->controlForLayerGroupAtIndex(0, 0, 0)->action()), archiveOf(midi));
    EXPECT_EQ(previewText(copy->displayForLayerGroupAtIndex(0, 0, 0)->action()), "kept");
}

} // namespace
} // namespace editor
