// The key-sequence and MIDI editors' rules on the edited action, without
// their widgets.

#include "editor/inspector/KeySequenceEditing.h"
#include "editor/inspector/KeystrokeCapture.h"
#include "editor/inspector/MIDIEditing.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/SpecialEditing.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLMIDIAction.h"
#include "editor/model/QNLSpecialAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor::inspector {
namespace {

// The middle field is the key code, and the expected strings below print it in decimal: 0x60 reads
// 96, 0x07 reads 7, 0x10 reads 16 and 0x7E reads 126.
const CapturedKeystroke kF5 {"F5", 0x60, 0};
const CapturedKeystroke kX {"x", 0x07, 0};
const CapturedKeystroke kY {"y", 0x10, 0};
const CapturedKeystroke kUp {"Up Arrow", 0x7E, 0};

// "name/code/flags" of every keystroke.
std::vector<std::string> keystrokesOf(const KeySequence& sequence)
{
    std::vector<std::string> out;
    // A keystroke's character is optional. Writing "(none)" for a missing one keeps it apart from
    // a character that is present but empty, which gives a string starting with "/", such as
    // "/0/131072".
    for (const QNLKeystrokeElement& k : sequence)
        out.push_back(k.character().value_or("(none)") + "/" + std::to_string(k.keyCode()) + "/"
                      + std::to_string(k.modifierFlags()));
    return out;
}

const KeySequence& buttonSequence(const QNLActionContainer& container)
{
    // The cast result is dereferenced unchecked, so the container must already hold a button
    // key-sequence action; call this after an edit that has made one.
    return container.actionAs<QNLButtonKeySequenceAction>()->sequence();
}

TEST(KeySequenceEditing, AFirstKeyMakesTheActionAndTheCursorStaysForReplacing)
{
    QNLActionContainer container;
    KeySequenceEditing keys(EditorFamily::Button, container);
    EXPECT_EQ(keys.actionType(), 0x102);
    EXPECT_EQ(keys.numberOfDirections(), 1u);

    // With an empty container the first keystroke creates the action, with delay 50, repeat off
    // and no owner. The cursor stays at step 0 on the new keystroke, which is why the next key
    // typed replaces it.
    EXPECT_TRUE(keys.keystrokeEntered(kF5));
    auto* action = container.actionAs<QNLButtonKeySequenceAction>();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(keystrokesOf(action->sequence()), (std::vector<std::string> {"F5/96/0"}));
    EXPECT_EQ(action->delay(), 50.0f);
    EXPECT_FALSE(action->repeat());
    EXPECT_EQ(action->owningControl(), nullptr);
    EXPECT_EQ(keys.currentStep(), 0u);
    EXPECT_EQ(keys.controls().keystroke, "F5");
    EXPECT_FALSE(keys.controls().previousEnabled);
    EXPECT_TRUE(keys.controls().nextEnabled);
    EXPECT_TRUE(keys.controls().deleteEnabled);

    keys.keystrokeEntered(kX);
    EXPECT_EQ(keystrokesOf(buttonSequence(container)), (std::vector<std::string> {"x/7/0"})) << "x replaces F5";
    // Next moves to position 1, one past the last keystroke, and returns false because the move
    // leaves the action as it was. Delete returns true when it removes a keystroke.
    EXPECT_FALSE(keys.navigationClicked(KeystrokeNavigation::Next));
    EXPECT_EQ(keys.controls().keystroke, "") << "the end position shows nothing";
    // At the end position a key is appended instead of replacing one. The cursor then rests on the
    // new step 1, so kUp below overwrites y, and the list ends as x, Up Arrow.
    keys.keystrokeEntered(kY);
    EXPECT_EQ(keys.currentStep(), 1u);
    keys.keystrokeEntered(kUp);
    EXPECT_EQ(keystrokesOf(buttonSequence(container)), (std::vector<std::string> {"x/7/0", "Up Arrow/126/0"}));
    EXPECT_TRUE(keys.controls().previousEnabled);
}

TEST(KeySequenceEditing, DeletingMovesTheCursorBackOntoTheList)
{
    QNLActionContainer container;
    KeySequenceEditing keys(EditorFamily::Button, container);
    // Next after each key moves past it, so the following key is appended. Without that step the
    // three keys would overwrite one another at step 0. The loop ends with the cursor at 3, and
    // Previous brings it to 2, on y.
    for (const CapturedKeystroke& k : {kF5, kX, kY}) {
        keys.keystrokeEntered(k);
        keys.navigationClicked(KeystrokeNavigation::Next);
    }
    keys.navigationClicked(KeystrokeNavigation::Previous);
    ASSERT_EQ(keys.currentStep(), 2u);
    EXPECT_TRUE(keys.navigationClicked(KeystrokeNavigation::Delete));
    EXPECT_EQ(keystrokesOf(buttonSequence(container)), (std::vector<std::string> {"F5/96/0", "x/7/0"}));
    EXPECT_EQ(keys.currentStep(), 1u) << "the cursor moves to the new last keystroke";
    EXPECT_EQ(keys.controls().keystroke, "x");

    // The cursor is on x at step 1. The first deletion leaves F5 alone and moves to step 0, the
    // second empties the list. The action itself stays in the container with an empty sequence,
    // which buttonSequence() depends on.
    keys.navigationClicked(KeystrokeNavigation::Delete);
    keys.navigationClicked(KeystrokeNavigation::Delete);
    EXPECT_TRUE(buttonSequence(container).empty());
    EXPECT_EQ(keys.currentStep(), 0u);
    EXPECT_FALSE(keys.controls().nextEnabled || keys.controls().previousEnabled || keys.controls().deleteEnabled);
    EXPECT_FALSE(keys.navigationClicked(KeystrokeNavigation::Delete)) << "nothing to delete in an empty list";
    keys.keystrokeEntered(kY);
    EXPECT_EQ(keystrokesOf(buttonSequence(container)), (std::vector<std::string> {"y/16/0"}));
}

TEST(KeySequenceEditing, ModifiersRepeatAndSpeedGoIntoTheAction)
{
    QNLActionContainer container;
    KeySequenceEditing keys(EditorFamily::Button, container);
    // On an empty list a modifier change makes a step with an empty character and key code 0.
    // 0x20000 prints as 131072.
    EXPECT_TRUE(keys.modifiersChanged(0x20000));
    EXPECT_EQ(keystrokesOf(buttonSequence(container)), (std::vector<std::string> {"/0/131072"}))
        << "a modifier-only step on an empty list";
    // The second change sets new flags on the step under the cursor and adds no step: 0x120000
    // prints as 1179648, and the list still has one entry.
    keys.modifiersChanged(0x120000);
    EXPECT_EQ(keystrokesOf(buttonSequence(container)), (std::vector<std::string> {"/0/1179648"}));

    keys.repeatChanged(true);
    keys.speedChanged(80);
    auto* action = container.actionAs<QNLButtonKeySequenceAction>();
    EXPECT_TRUE(action->repeat());
    EXPECT_EQ(action->delay(), 80.0f);
    keys.speedChanged(1000);
    EXPECT_EQ(action->delay(), 100.0f) << "the speed stays in its range";
}

TEST(KeySequenceEditing, AnActionOfAnotherKindIsReplacedAndShowsTheEmptyState)
{
    QNLActionContainer container(std::make_unique<QNLButtonMIDIAction>());
    KeySequenceEditing keys(EditorFamily::Button, container);
    // The foreign MIDI action is shown as default controls and is not converted by looking at it
    // or by navigating. The first keystroke is what puts a key-sequence action in its place.
    keys.updateForNewAction();
    EXPECT_EQ(keys.controls(), KeySequenceControls {});
    EXPECT_FALSE(keys.navigationClicked(KeystrokeNavigation::Next));
    keys.keystrokeEntered(kX);
    EXPECT_EQ(container.actionType(), 0x102);
}

TEST(KeySequenceEditing, ANewActionShowsItsFirstKeystrokeAndDirectionsAreEditedApart)
{
    // The delay of 30 and the repeat flag belong to the whole action, while keystrokes are set for
    // direction 0 alone. That lets the test tell action-wide values from those of a direction.
    auto stored = std::make_unique<QNL4WayKeySequenceAction>(nullptr, 30, true);
    KeySequence left;
    QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence("a", 0, 0x40000, left);
    QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence("b", 11, 0, left);
    stored->setSequenceForDirection(left, 0);
    QNLActionContainer container(std::move(stored));

    KeySequenceEditing keys(EditorFamily::FourWay, container);
    EXPECT_EQ(keys.numberOfDirections(), 4u);
    keys.updateForNewAction();
    KeySequenceControls shown;
    // The cursor starts on "a", the first of two keystrokes, so Next and Delete are enabled.
    // previousEnabled keeps its default, false, because nothing comes before step 0.
    shown.keystroke = "a";
    shown.modifierFlags = 0x40000;
    shown.repeat = true;
    shown.speed = 30;
    shown.nextEnabled = shown.deleteEnabled = true;
    EXPECT_EQ(keys.controls(), shown);

    // The stored action still has repeat on. Direction 3 has no keystrokes, so the controls show
    // the empty state in place of the action's own flag.
    keys.axisChosen(3);
    EXPECT_EQ(keys.currentAxis(), 3u);
    EXPECT_FALSE(keys.controls().repeat) << "an empty direction shows repeat off";
    keys.keystrokeEntered(kUp);
    auto* action = container.actionAs<QNL4WayKeySequenceAction>();
    EXPECT_EQ(keystrokesOf(*action->sequenceForDirection(3)), (std::vector<std::string> {"Up Arrow/126/0"}));
    EXPECT_EQ(action->sequenceForDirection(0)->size(), 2u);
    keys.axisChosen(9);
    EXPECT_EQ(keys.currentAxis(), 3u) << "past the last direction means the last";
    // The container still holds the four-way action here, yet the counts are 3 and 2: the number
    // of directions comes from the editor's family and not from the stored action.
    EXPECT_EQ(KeySequenceEditing(EditorFamily::Shuttle, container).numberOfDirections(), 3u);
    EXPECT_EQ(KeySequenceEditing(EditorFamily::Encoder, container).numberOfDirections(), 2u);
}

std::vector<int> messageOf(const MIDIMessage& message)
{
    // size() marks the end of the message, so the comparison covers the bytes in use and a shorter
    // message after a longer one compares by its own length.
    return {message.bytes().begin(), message.bytes().begin() + message.size()};
}

TEST(MIDIEditing, CustomControlsBuildTheStoredMessage)
{
    QNLActionContainer container;
    MIDIEditing midi(EditorFamily::Button, container);
    EXPECT_EQ(midi.actionType(), 0x104);
    // The fields are status, channel, data 1 with its follow flag, then data 2 with its follow
    // flag. Channels count from 1, so channel 1 adds 0 to 0x90. 60 is 0x3C, and a set follow flag
    // stores the placeholder 0xF1 in place of the number.
    EXPECT_TRUE(midi.customFieldsChanged({0x90, 1, 60, false, 0, true}));
    auto* action = container.actionAs<QNLButtonMIDIAction>();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->midiMode(), midi_mode::kCustom);
    EXPECT_EQ(messageOf(action->message()), (std::vector<int> {0x90, 0x3C, 0xF1}));
    EXPECT_TRUE(midi.controls().customShown);
    EXPECT_EQ(midi.controls().layout, (CustomMIDILayout {true, true, true, false})) << "data 2 follows the value";

    // Channel 17 is held to 16 and stored as 15 in the low four bits, giving 0x9F. Data is held to
    // 127, which matters for 241: it equals 0xF1 and would otherwise read back as the follow
    // placeholder.
    midi.customFieldsChanged({0x90, 17, 241, false, 200, false});
    EXPECT_EQ(messageOf(action->message()), (std::vector<int> {0x9F, 0x7F, 0x7F})) << "edited in place, clamped";
    EXPECT_EQ(midi.controls().fields, (CustomMIDIFields {0x90, 16, 127, false, 127, false})) << "fields show it";

    // Status 0xC0 carries one data byte, so the message shrinks to two bytes. 0xF8 below carries
    // neither channel nor data: channel 16 is left out of the status byte and a single byte
    // remains.
    midi.customFieldsChanged({0xC0, 16, 5, false, 0, false});
    EXPECT_EQ(messageOf(action->message()), (std::vector<int> {0xCF, 0x05}));
    EXPECT_FALSE(midi.controls().layout.data2Shown);
    midi.customFieldsChanged({0xF8, 16, 5, false, 0, false});
    EXPECT_EQ(messageOf(action->message()), (std::vector<int> {0xF8}));
    EXPECT_FALSE(midi.controls().layout.channelAndDataShown);
}

TEST(MIDIEditing, ModesMakeNativeActionsAndNoneRemovesTheAction)
{
    // 0x95 splits into status 0x90 and low bits 5, shown as channel 6. 0x40 shows as 64 and 0x7F
    // as 127.
    const std::uint8_t custom[] = {0x95, 0x40, 0x7F};
    QNLActionContainer container(std::make_unique<QNLButtonMIDIAction>(midi_mode::kCustom, custom, 3, nullptr));
    MIDIEditing midi(EditorFamily::Button, container);
    midi.updateForNewAction();
    EXPECT_EQ(midi.controls().mode, midi_mode::kCustom);
    EXPECT_EQ(midi.controls().fields, (CustomMIDIFields {0x90, 6, 64, false, 127, false}));

    const QNLAction* before = container.action();
    midi.modeChosen(midi_mode::kNative);
    EXPECT_EQ(container.action(), before) << "the same action, changed in place";
    EXPECT_EQ(container.actionAs<QNLButtonMIDIAction>()->midiMode(), midi_mode::kNative);
    EXPECT_EQ(container.actionAs<QNLButtonMIDIAction>()->messageSize(), 0u);
    EXPECT_FALSE(midi.controls().customShown);

    // Mode 0 empties the container, so `before` must not be used past this point.
    EXPECT_TRUE(midi.modeChosen(0));
    EXPECT_EQ(container.action(), nullptr);

    QNLActionContainer other(std::make_unique<QNLButtonSpecialAction>());
    MIDIEditing fresh(EditorFamily::Encoder, other);
    fresh.updateForNewAction();
    EXPECT_EQ(fresh.controls().mode, 0u);
    fresh.modeChosen(midi_mode::kNative);
    EXPECT_EQ(other.actionType(), 0x204) << "another kind is replaced";

    // C++ has no zero-length arrays, so an empty message is made from a one-byte array with size
    // 0.
    const std::uint8_t none[] = {0};
    QNLActionContainer empty(std::make_unique<QNLButtonMIDIAction>(midi_mode::kCustom, none, 0, nullptr));
    MIDIEditing emptyMessage(EditorFamily::Button, empty);
    emptyMessage.updateForNewAction();
    EXPECT_EQ(emptyMessage.controls().fields, CustomMIDIFields {}) << "status 0x80, channel 1, data 0";
}

TEST(MIDIEditing, TheTrackballEditsOneAxisAtATime)
{
    QNLActionContainer container;
    MIDIEditing midi(EditorFamily::FourWay, container);
    // For MIDI the four-way family has two axes, against four directions for key sequences, so 5
    // is held to 1.
    midi.axisChosen(5);
    EXPECT_EQ(midi.currentAxis(), 1u);
    midi.customFieldsChanged({0xB0, 2, 7, false, 0, true});
    auto* action = container.actionAs<QNL4WayMIDIAction>();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(messageOf(action->messageForAxis(1)), (std::vector<int> {0xB1, 0x07, 0xF1}));
    EXPECT_EQ(action->messageSizeForAxis(0), 0u) << "the horizontal axis stays empty";

    midi.axisChosen(0);
    // With both follow flags set, both data bytes become 0xF1. The edit changes the same action in
    // place, so `action` stays usable and the message of axis 1 is kept.
    midi.customFieldsChanged({0xE0, 1, 0, true, 0, true});
    EXPECT_EQ(messageOf(action->messageForAxis(0)), (std::vector<int> {0xE0, 0xF1, 0xF1}));
    EXPECT_EQ(messageOf(action->messageForAxis(1)), (std::vector<int> {0xB1, 0x07, 0xF1}));
    midi.axisChosen(1);
    EXPECT_EQ(midi.controls().fields.status, 0xB0) << "switching the axis shows its message";
}

TEST(SpecialEditing, ModesMakeSpecialActionsAndModeZeroRemovesThem)
{
    QNLActionContainer container(std::make_unique<QNLButtonKeySequenceAction>());
    SpecialEditing special(EditorFamily::Button, container);
    EXPECT_EQ(special.actionType(), 0x105);
    EXPECT_EQ(special.shownMode(), 0) << "an action of another kind shows mode 0";

    // The key-sequence action is replaced on the first choice. A later choice finds an action of
    // the editor's own type and changes its mode, so the pointer stays the same.
    EXPECT_TRUE(special.modeChosen(5));
    ASSERT_EQ(container.actionType(), 0x105);
    EXPECT_EQ(container.action()->specialMode(), 5);
    const QNLAction* made = container.action();
    special.modeChosen(8);
    EXPECT_EQ(container.action(), made) << "changed in place";
    EXPECT_EQ(special.shownMode(), 8);

    special.modeChosen(0);
    EXPECT_EQ(container.action(), nullptr);
    EXPECT_EQ(SpecialEditing(EditorFamily::Jog, container).actionType(), 0x505);
}

} // namespace
} // namespace editor::inspector
