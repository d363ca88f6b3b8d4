// The one-line descriptors that the inspector and the keyset summary show.

#include "ModelTestSupport.h"

#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLMIDIAction.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/model/QNLSpecialAction.h"

#include <functional>

namespace editor {
namespace {

using Make = std::function<std::unique_ptr<QNLAction>()>;

// One table row. expected is optional because a descriptor can be absent, as for special mode 10,
// and std::nullopt does not compare equal to an empty string.
struct DescriptorCase {
    const char* name;
    Make make;
    std::optional<std::string> expected;
};

// Builds a key-sequence action from pairs of direction and character. Pairs that name the same
// direction append to one sequence in the order given: { 1, "c" }, { 1, "d" } on the shuttle ends
// up as "c d " under Clockwise, while directions without a pair stay empty.
template <class A>
Make keys(std::vector<std::pair<std::uint32_t, const char*>> strokes)
{
    return [strokes] {
        auto a = std::make_unique<A>(nullptr, 50, false);
        for (const auto& [direction, character] : strokes) {
            // The pointer is used unchecked, so a row may name only directions that A has; the
            // four-way class, for one, returns null for direction 4.
            KeySequence* sequence = a->sequenceForDirection(direction);
            // A null character must become std::nullopt here, since building a std::string from a
            // null pointer is undefined.
            QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence(
                character ? std::optional<std::string>(character) : std::nullopt, 1, 0, *sequence);
        }
        return std::unique_ptr<QNLAction>(std::move(a));
    };
}

Make buttonKeys(std::vector<const char*> characters)
{
    return [characters] {
        auto a = std::make_unique<QNLButtonKeySequenceAction>(nullptr, 50, false);
        for (const char* c : characters)
            QNLKeySequenceAction::addKeystrokeWithKeyCodeAndModifiersToSequence(
                c ? std::optional<std::string>(c) : std::nullopt, 1, 0, a->sequence());
        return std::unique_ptr<QNLAction>(std::move(a));
    };
}

// The bytes reach the constructor as a pointer and a size; for an empty list the size is 0 and
// data() may be null, which the constructor has to accept.
Make midi(std::uint32_t mode, std::vector<std::uint8_t> bytes)
{
    return [=] {
        return std::unique_ptr<QNLAction>(
            std::make_unique<QNLButtonMIDIAction>(mode, bytes.data(), std::uint32_t(bytes.size()), nullptr));
    };
}

Make trackballMIDI(std::vector<std::uint8_t> h, std::vector<std::uint8_t> v)
{
    return [=] {
        return std::unique_ptr<QNLAction>(std::make_unique<QNL4WayMIDIAction>(
            midi_mode::kCustom, h.data(), std::uint32_t(h.size()), v.data(), std::uint32_t(v.size()), nullptr));
    };
}

// The location fields are set for type 0 too, which lets that row show that a stored point { 3, 4
// } leaves no trace in the text.
Make mouse(std::uint32_t operation, std::uint32_t type, platform::PlistPoint point, std::optional<std::string> window)
{
    return [=] {
        auto a = std::make_unique<QNLButtonMouseAction>(operation, nullptr);
        a->setLocationType(type);
        a->setLocation(point);
        a->setWindowName(window);
        return std::unique_ptr<QNLAction>(std::move(a));
    };
}

// The two flags pick the form of the text. With only set, the group name stands alone, as in
// "smpte/beats"; with named set, the control is shown by name where the group has one, as in
// "play" for group 0, control 3.
template <class A>
Make emulation(std::int32_t group, std::int32_t control, bool named, bool only)
{
    return [=] { return std::unique_ptr<QNLAction>(std::make_unique<A>(nullptr, group, control, named, only)); };
}

// Args are deduced by value and captured by copy, so the closure owns its BuiltInCommand or
// optional string and can run after this function has returned.
template <class A, class... Args>
Make made(Args... args)
{
    return [=] { return std::unique_ptr<QNLAction>(std::make_unique<A>(nullptr, args...)); };
}

class ActionDescriptorTest : public testing::ModelTest {
protected:
    // Constructing a server installs it as the default constant server and destroying it clears
    // that, so each test here runs with a live one.
    VYR7100_Constant_Server server;
};

TEST_F(ActionDescriptorTest, DescriptorsOfEveryFamily)
{
    BuiltInCommand blade;
    blade.commandGroupName = "Edit";
    blade.commandName = "Blade";
    // Emulated controls are counted from 0 and printed from 1: control 4 of group 16 gives "solo:
    // 5". In custom MIDI, 0xF1 prints as the word value, with two blanks before it after two plain
    // bytes and one after a single byte. Mouse positions put y before x; with type 3, x is a
    // fraction, so { 0.25, 40 } reads 40 from top and 25% of width. The 1e70 row needs room for 71
    // digits in one number.
    const DescriptorCase cases[] = {
        { "button keys", buttonKeys({ "a", "F5" }), "Key Sequence: a F5 " },
        { "keystroke without character adds nothing", buttonKeys({ nullptr, "x" }), "Key Sequence: x " },
        { "encoder", keys<QNLEncoderKeySequenceAction>({ { 1, "a" } }),
          "Key Sequence:  Counter Clockwise -  Clockwise - a " },
        { "empty trackball", keys<QNL4WayKeySequenceAction>({}), "Key Sequence:  Left -  Right -  Up -  Down - " },
        { "shuttle lists Stopped second and names empty directions",
          keys<QNLShuttleKeySequenceAction>({ { 1, "c" }, { 1, "d" } }),
          "Key Sequence:  Counter Clockwise - none  Stopped - none  Clockwise - c d " },
        { "native MIDI", midi(midi_mode::kNative, { 0x90 }), "Native MIDI" },
        { "custom MIDI with value", midi(midi_mode::kCustom, { 0xB0, 0x07, 0xF1 }), "Custom MIDI: b0 07  value" },
        { "two-byte custom MIDI", midi(midi_mode::kCustom, { 0x90, 0xF1 }), "Custom MIDI: 90 value" },
        { "empty custom MIDI prints its status byte", midi(midi_mode::kCustom, {}), "Custom MIDI: 00" },
        { "trackball MIDI", trackballMIDI({ 0xB0, 0xF1 }, {}), "Custom MIDI: Horizontal - b0 value Vertical - none " },
        { "mouse without position", mouse(4, 0, { 3, 4 }, std::nullopt), "Horizontal Drag" },
        { "mouse at a fraction of the width", mouse(1, 3, { 0.25, 40 }, "Edit"),
          "Click at 40 from top, 25% of width of \"Edit\"" },
        { "mouse from the bottom right", mouse(7, 5, { 12, 7 }, "W"),
          "Vertical Scroll Wheel at 7, 12 from bottom right of \"W\"" },
        { "mouse far off screen prints every digit", mouse(1, 1, { 1e70, -2.5e69 }, "W"),
          "Click at -2500000000000000181328590953823087815395936024116304888795525388697600, "
          "10000000000000000725314363815292351261583744096465219555182101554790400 from top left of \"W\"" },
        { "special", made<QNLButtonSpecialAction>(4), "Layer 1 Selector" },
        { "special mode without name", made<QNLButtonSpecialAction>(10), std::nullopt },
        { "named button emulation", emulation<QNLButtonEmulationAction>(0, 3, true, false),
          "Emulation- transport: play" },
        { "channel button emulation", emulation<QNLButtonEmulationAction>(16, 4, false, false), "Emulation- solo: 5" },
        { "only control in group", emulation<QNLButtonEmulationAction>(7, 0, false, true),
          "Emulation- smpte/beats" },
        { "named flag on a group without names", emulation<QNLButtonEmulationAction>(1, 2, true, false),
          "Emulation- fkey" },
        { "group outside the vocabulary", emulation<QNLButtonEmulationAction>(30, 0, false, false),
          "Emulation- group 30: 1" },
        { "encoder emulation only", emulation<QNLEncoderEmulationAction>(2, 0, false, true),
          "Emulation- display scroll" },
        { "encoder emulation", emulation<QNLEncoderEmulationAction>(0, 7, true, false), "Emulation- pot: 8" },
        { "fader emulation", emulation<QNLFaderEmulationAction>(1, 8, false, false), "Emulation- fader: 9" },
        { "jog emulation ignores its fields", emulation<QNLJogEmulationAction>(5, 3, false, false),
          "Emulation- jog" },
        { "built-in command", made<QNLButtonBuiltInAction>(blade), "Built In- Edit: Blade" },
        { "built-in display", made<QNLBuiltInLCDDisplayAction>(blade), "Built In- Edit: Blade" },
        { "custom text", made<QNLLCDDisplayTextAction>(std::optional<std::string>("Hi")), "Custom Text \"Hi\"" },
        { "LCD-button text", made<QNLFramoraLCDButtonDisplayTextAction>(std::optional<std::string>("A\nB")),
          "Custom Text \"A\nB\"" },
        { "encoder names", made<QNLLCDDisplayEncoderNameAction>(), "Encoder Names" },
        { "button names", made<QNLLCDDisplayButtonNameAction>(), "Button Names" },
        { "three-line names", made<QNLSpanloDisplayEncoderNameAction>(), "Encoder Names" },
        { "panel line, mode 1", made<QNLFramoraLCDDisplayButtonNameAction>(1), "Button Names" },
        { "panel line, mode 2", made<QNLFramoraLCDDisplayButtonNameAction>(2), "??" },
        { "emulated line", made<QNLLCDDisplayEmulationAction>(1), "Emulation- LCD Line 2" },
        { "icon counted from 0", made<QNLFramoraLCDButtonDisplayIconAction>(0), "ROM Icon #0" },
    };
    for (const DescriptorCase& c : cases)
        EXPECT_EQ(c.make()->actionDescriptor(), c.expected) << c.name;
}

// The text depends on the selected keyset of the live model and not on a field of the action, so a
// single const action serves the whole test and changes its answer as the keyset changes.
TEST_F(ActionDescriptorTest, TimecodeEmulationFollowsTheSelectedKeyset)
{
    const QNLTimecodeDisplayEmulationAction timecode;
    EXPECT_EQ(timecode.actionDescriptor(), "Emulation Mode Not Active") << "no model";
    // The action is not handed the model, so creating one has to be enough for it to be found. The
    // check above needs to run before this line.
    auto model = VYR7100ModelData::create();
    const std::pair<std::uint32_t, const char*> modes[] = {
        { 0, "Emulation Mode Not Active" },
        { 1, "Emulation: Mode A Timecode Display" },
        { 2, "Emulation: Mode B Timecode Display" },
    };
    for (const auto& [mode, expected] : modes) {
        model->selectedKeyset()->setEmulationMode(mode);
        EXPECT_EQ(timecode.actionDescriptor(), expected) << mode;
    }
}

} // namespace
} // namespace editor
