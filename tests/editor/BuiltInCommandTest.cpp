// Built-in commands made from command-library entries, and their archive.

#include "ModelTestSupport.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "ipc/ArchiveKeys.h"
#include "tests/support/PlistBuild.h"

namespace editor {
namespace {

using platform::Plist;
using platform::PlistDictionary;
using testing::archiveOf;
using tests::dictionaryOf;

const PlistDictionary kGroup = dictionaryOf({ { "GroupName", Plist::string("Color") } });
// Mode 1 marks a command run by procedure number. The key code 12 is there to be ignored: a new
// action made from this entry has 0.
const PlistDictionary kProcedural = dictionaryOf({ { "CommandName", Plist::string("Wheel drag") },
                                                   { "Usage", Plist::string("button") },
                                                   { "Mode", Plist::integer(1) },
                                                   { "Proc", Plist::integer(768) },
                                                   { "KeyCode", Plist::integer(12) } });
// The mirror case: mode 0 makes a keystroke command, so Proc 5 must not reach the action, and the
// key code is wider than 16 bits to show the cut to 0x31.
const PlistDictionary kKeystroke = dictionaryOf({ { "CommandName", Plist::string("Undo") },
                                                  { "Mode", Plist::integer(0) },
                                                  { "KeyCode", Plist::integer(0x10031) },
                                                  { "Modifiers", Plist::string("cmd+shift") },
                                                  { "Proc", Plist::integer(5) } });

// The reference cast throws std::bad_cast when the action has another class, so a wrong type fails
// the test there. The pointer must not be null.
const QNLBuiltInAction& builtIn(const std::unique_ptr<QNLAction>& action)
{
    return dynamic_cast<const QNLBuiltInAction&>(*action);
}

TEST(BuiltInCommand, ModifierTexts)
{
    // The names add up as flags: shift 0x20000, ctrl 0x40000, opt 0x80000 and cmd 0x100000. So
    // cmd+shift is 0x120000 and the four together 0x1E0000, whether joined by plus, minus or
    // nothing. An unknown name such as alt gives 0.
    const std::pair<const char*, std::uint32_t> cases[] = {
        { "cmd+shift", 0x120000 },
        { "cmd shift", 0 }, // a blank makes the text unusable
        { "ctrl-opt", 0xC0000 },
        { "optshiftctrlcmd", 0x1E0000 },
        { "", 0 },
        { "alt", 0 },
    };
    for (const auto& [text, flags] : cases)
        EXPECT_EQ(parseModifierString(text), flags) << '"' << text << '"';
}

TEST(BuiltInCommand, ProceduralEntryMakesANewActionWithAnEmptyKeystroke)
{
    // With no current action to change, a new one is made with zero delay and no repeat. It still
    // gets one keystroke, with code 0 and no character, beside procedure 768.
    auto action = makeBuiltInActionFromLibraryEntry(nullptr, action_type::kButtonBuiltIn, 3, 4, kGroup, kProcedural);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionType(), action_type::kButtonBuiltIn);
    EXPECT_EQ(action->owningControl(), nullptr);
    EXPECT_EQ(action->actionDescriptor(), "Built In- Color: Wheel drag");
    const PlistDictionary archive = archiveOf(*action);
    EXPECT_EQ(archive.number<std::int64_t>("Mode"), 1);
    EXPECT_EQ(archive.number<std::int64_t>("Proc"), 768);
    EXPECT_EQ(archive.number<std::int64_t>("QNLCmdGrpIdx"), 3);
    EXPECT_EQ(archive.number<std::int64_t>("QNLCmdIdx"), 4);
    EXPECT_EQ(archive.number<double>("QNLDelay"), 0.0);
    EXPECT_EQ(archive.number<std::int64_t>("QNLRpt"), 0);
    const platform::PlistArray& keys = *archive.array("QNLKeySeq");
    ASSERT_EQ(keys.size(), 1u);
    const PlistDictionary& key = *keys[0].asDictionary();
    EXPECT_FALSE(key.contains("QNLChar"));
    EXPECT_EQ(key.number<std::int64_t>("QNLKCode"), 0) << "a procedure takes no key code from the entry";
    EXPECT_EQ(key.number<std::int64_t>("QNLMods"), 0);
}

TEST(BuiltInCommand, KeystrokeEntryCutsTheKeyCodeAndParsesModifiers)
{
    auto action = makeBuiltInActionFromLibraryEntry(nullptr, action_type::kBuiltInLCDDisplay, 0, 0, kGroup, kKeystroke);
    ASSERT_NE(dynamic_cast<QNLBuiltInLCDDisplayAction*>(action.get()), nullptr);
    const QNLBuiltInAction& b = builtIn(action);
    EXPECT_EQ(b.procedure(), 0);
    ASSERT_EQ(b.sequence().size(), 1u);
    EXPECT_EQ(b.sequence()[0], QNLKeystrokeElement(std::nullopt, 0x31, 0x120000));
}

TEST(BuiltInCommand, ActionOfThePagesOwnCodeIsChangedInPlace)
{
    BuiltInCommand old;
    old.delay = 50;
    old.commandName = "Old";
    old.keyCode = 9;
    std::unique_ptr<QNLAction> current = createBuiltInAction(action_type::kEncoderBuiltIn, nullptr, old);
    // A second keystroke joins the one made from the command, so the test can see that a library
    // entry rewrites index 0 and leaves the later one in place.
    dynamic_cast<QNLBuiltInAction&>(*current).sequence().emplace_back("second", 2, 0);
    const QNLAction* before = current.get();

    auto changed = makeBuiltInActionFromLibraryEntry(std::move(current), action_type::kEncoderBuiltIn, 1, 2, kGroup,
                                                     kKeystroke);
    ASSERT_EQ(changed.get(), before);
    const QNLBuiltInAction& b = builtIn(changed);
    EXPECT_EQ(b.commandName(), "Undo");
    EXPECT_EQ(b.delay(), 50.0f) << "the pacing stays";
    ASSERT_EQ(b.sequence().size(), 2u);
    EXPECT_EQ(b.sequence()[0].keyCode(), 0x31);
    EXPECT_EQ(b.sequence()[1].character(), "second");

    // Switching to a procedural entry updates mode and procedure but not the sequence: index 0
    // keeps 0x31 from the step before, and the entry's 12 is ignored.
    changed = makeBuiltInActionFromLibraryEntry(std::move(changed), action_type::kEncoderBuiltIn, 1, 3, kGroup,
                                                kProcedural);
    EXPECT_EQ(builtIn(changed).mode(), 1);
    EXPECT_EQ(builtIn(changed).procedure(), 768);
    EXPECT_EQ(builtIn(changed).sequence()[0].keyCode(), 0x31) << "a procedure leaves the keystrokes alone";

    BuiltInCommand empty;
    std::unique_ptr<QNLAction> emptied = createBuiltInAction(action_type::kJogBuiltIn, nullptr, empty);
    // A newly created action holds one keystroke, so it is cleared to reach the case where there
    // is no index 0 to overwrite and one must be added.
    dynamic_cast<QNLBuiltInAction&>(*emptied).sequence().clear();
    emptied = makeBuiltInActionFromLibraryEntry(std::move(emptied), action_type::kJogBuiltIn, 0, 0, kGroup, kKeystroke);
    ASSERT_EQ(builtIn(emptied).sequence().size(), 1u) << "an empty sequence gets the keystroke";
}

TEST(BuiltInCommand, OtherActionsAndCodesAreNotChanged)
{
    // The current action is a built-in one too, but its code is the button's while the shuttle's
    // is asked for, so it is given up and a new one is made.
    auto other = createBuiltInAction(action_type::kButtonBuiltIn, nullptr, {});
    auto made = makeBuiltInActionFromLibraryEntry(std::move(other), action_type::kShuttleBuiltIn, 0, 0, kGroup,
                                                  kKeystroke);
    EXPECT_EQ(made->actionType(), action_type::kShuttleBuiltIn);
    // A code outside the built-in family yields null here and from createBuiltInAction below, so
    // callers have to check the result.
    EXPECT_EQ(makeBuiltInActionFromLibraryEntry(nullptr, action_type::kButtonKeySequence, 0, 0, kGroup, kKeystroke),
              nullptr);
    EXPECT_EQ(createBuiltInAction(0x601, nullptr, {}), nullptr);
}

TEST(BuiltInCommand, ModeKeepsItsLow32BitsInTheArchive)
{
    BuiltInCommand wide;
    // 0x180000001 needs 33 bits. Its low half 0x80000001 has the sign bit set, so the archive
    // holds -2147483647, and the 64-bit mode read back is that negative value, not the one set
    // here.
    wide.mode = 0x180000001LL;
    std::unique_ptr<QNLAction> action = createBuiltInAction(action_type::kFourWayBuiltIn, nullptr, wide);
    const PlistDictionary archive = archiveOf(*action);
    EXPECT_EQ(archive.number<std::int64_t>("Mode"), std::int32_t(0x80000001));
    auto back = QNLStandardActionTypes::createActionFromArchiveAndControl(archive, nullptr);
    EXPECT_EQ(builtIn(back).mode(), std::int64_t(std::int32_t(0x80000001))) << "read back sign-extended";

    // With just a type code, reading adds no blank keystroke, unlike a new action made from a
    // library entry, and the absent name stays absent when written.
    PlistDictionary bare;
    bare.set(archive_keys::action::kType, Plist::integer(action_type::kButtonBuiltIn));
    auto minimal = QNLStandardActionTypes::createActionFromArchiveAndControl(bare, nullptr);
    EXPECT_EQ(builtIn(minimal).mode(), 0) << "no mode: a keystroke command";
    EXPECT_TRUE(builtIn(minimal).sequence().empty());
    EXPECT_EQ(builtIn(minimal).commandName(), std::nullopt);
    EXPECT_FALSE(archiveOf(*minimal).contains("CommandName"));
}

} // namespace
} // namespace editor
