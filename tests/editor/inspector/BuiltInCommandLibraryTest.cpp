// The command library and the built-in editors' rules without widgets: the
// application key, filtering by usage with separators, malformed libraries
// read without a crash, the titles, and the actions that choosing commands
// stores (new or changed in place, the jog wheel's shuttle actions).

#include "editor/inspector/BuiltInCommandLibrary.h"
#include "editor/inspector/BuiltInEditing.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLMIDIAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/TargetIDRegistry.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "tests/editor/inspector/BuiltInLibraryFixture.h"

#include <gtest/gtest.h>

namespace editor::inspector {
namespace {

using Listing = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Reduces a command list to names so that whole lists can be compared with ==. It also checks that
// the group's name agrees with the "GroupName" in its property-list entry.
Listing listing(const BuiltInCommandList& list)
{
    Listing out;
    for (const BuiltInCommandGroup& group : list) {
        // `name` and `commands` are bound to the pair just added to `out`. They hold for this pass
        // of the loop alone, since the next emplace_back may move the pairs to new storage.
        auto& [name, commands] = out.emplace_back(group.name, std::vector<std::string> {});
        for (const auto& command : group.commands)
            commands.push_back(*command.string("CommandName"));
        EXPECT_EQ(*group.entry.string("GroupName"), name);
    }
    return out;
}

Listing listed(const std::string& xml, std::string_view key, std::string_view usage)
{
    const auto library = platform::plist::parse(xml);
    EXPECT_TRUE(library) << xml;
    // A parse failure has already been recorded as a failed expectation. Returning an empty
    // listing avoids reading a library that is not there, and the test still fails even where an
    // empty listing is expected.
    return library ? listing(builtInCommandsForApplication(*library, key, usage)) : Listing {};
}

TEST(BuiltInCommandLibrary, TheApplicationKeyIsTheSignatureUnlessThereIsNone)
{
    EXPECT_EQ(builtInCommandApplicationKey(platform::fourCC("ABCD"), "org.example.k1"), "ABCD");
    EXPECT_EQ(builtInCommandApplicationKey(0, "org.example.k1"), "org.example.k1");
    // An unknown signature counts as none, just like 0, so the bundle identifier is used. With no
    // identifier either, the key is an empty string.
    EXPECT_EQ(builtInCommandApplicationKey(platform::kUnknownSignature, "org.example.k1"), "org.example.k1");
    EXPECT_EQ(builtInCommandApplicationKey(0, std::nullopt), "");
}

TEST(BuiltInCommandLibrary, EachEditorSeesTheGroupsWithCommandsForItsUsage)
{
    const std::string library = testing::kLibrary;
    // Commands are filtered by usage first, and a group left without commands is dropped unless it
    // is a separator. "Edit" therefore appears for buttons with two commands and for encoders with
    // "Jog Speed", while "Dials" is missing from the button's list.
    EXPECT_EQ(listed(library, "ABCD", "button"),
              (Listing {{"Edit", {"Undo All", "Redo Spaced"}}, {"_______", {}}, {"Colour", {"Reset Lift"}}}));
    EXPECT_EQ(listed(library, "ABCD", "encoder"), (Listing {{"Edit", {"Jog Speed"}}, {"Dials", {"Hue"}}, {"_______", {}}}));
    EXPECT_EQ(listed(library, "ABCD", "lcd"), (Listing {{"_______", {}}})) << "a separator stays on its own";
    EXPECT_EQ(listed(library, "org.example.k1", "button"), (Listing {{"K1 Only", {"Save"}}}));
    EXPECT_EQ(listed(library, "WXYZ", "button"), Listing {});
}

TEST(BuiltInCommandLibrary, MalformedPartsAreSkipped)
{
    const auto plist = [](const std::string& body) { return "<plist version=\"1.0\">" + body + "</plist>"; };
    // A well-formed command placed beside the broken parts. Where it is expected in the result, it
    // shows that skipping a bad entry does not lose its neighbours.
    const std::string good = "<dict><key>CommandName</key><string>Go</string><key>Usage</key><string>button</string></dict>";
    // The name is passed as a complete XML element and not as plain text, so a case can put an
    // integer where a string belongs.
    const auto group = [&](const std::string& name, const std::string& commands) {
        return "<dict><key>GroupName</key>" + name + "<key>Commands</key>" + commands + "</dict>";
    };
    struct Case {
        const char* what;
        std::string xml;
        // Empty where nothing may survive. Each case is well-formed XML, because listed() expects
        // parsing to succeed; the faults lie in the types and keys inside.
        Listing expected;
    } const cases[] = {
        {"a root that is not a dictionary", plist("<array><string>ABCD</string></array>"), {}},
        {"an entry that is not an array", plist("<dict><key>ABCD</key><string>x</string></dict>"), {}},
        {"groups that are not dictionaries",
         plist("<dict><key>ABCD</key><array><string>G</string><integer>3</integer>" + group("<string>G</string>", "<array>" + good + "</array>") + "</array></dict>"),
         {{"G", {"Go"}}}},
        {"a group name that is no string",
         plist("<dict><key>ABCD</key><array>" + group("<integer>1</integer>", "<array>" + good + "</array>") + "</array></dict>"), {}},
        {"a group without a name",
         plist("<dict><key>ABCD</key><array><dict><key>Commands</key><array>" + good + "</array></dict></array></dict>"), {}},
        {"a separator without commands",
         plist("<dict><key>ABCD</key><array><dict><key>GroupName</key><string>_______</string></dict></array></dict>"), {}},
        {"commands without a string name or not dictionaries",
         plist("<dict><key>ABCD</key><array>"
               + group("<string>G</string>",
                       "<array><string>Go</string><dict><key>Usage</key><string>button</string></dict>"
                       "<dict><key>CommandName</key><integer>5</integer><key>Usage</key><string>button</string></dict>"
                       + good + "</array>")
               + "</array></dict>"),
         {{"G", {"Go"}}}},
        {"a usage that is no string",
         plist("<dict><key>ABCD</key><array>"
               + group("<string>G</string>", "<array><dict><key>CommandName</key><string>Go</string><key>Usage</key><integer>1</integer></dict></array>")
               + "</array></dict>"),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.xml, "ABCD", "button"), c.expected) << c.what;

    // The text breaks off inside the dictionary, so here it is the parsing that fails. The file is
    // then removed to reach the other way of having no library; both give an empty list.
    testing::writeLibrary("<plist version=\"1.0\"><dict><key>ABCD</key>");
    EXPECT_TRUE(readBuiltInCommands(builtInCommandLibraryPath(), "ABCD", "button").empty()) << "not a property list";
    testing::removeLibrary();
    EXPECT_TRUE(readBuiltInCommands(builtInCommandLibraryPath(), "ABCD", "button").empty()) << "no file";
}

// Runs the editing rules on a model with keyset K2, which has both a signature and a bundle
// identifier known to the library. The default model data, the target registry and the library
// file are shared between tests, so they are reset before and after each one.
class BuiltInEditingTest : public ::testing::Test {
protected:
    BuiltInEditingTest()
    {
        QNLModelData::resetDefaultModelData();
        TargetIDRegistry::shared().reset();
        k2 = model->addKeysetWithNameSignatureAndBundleID("K2", platform::fourCC("ABCD"), "org.example.k1");
        testing::writeLibrary();
    }
    ~BuiltInEditingTest() override
    {
        testing::removeLibrary();
        QNLModelData::resetDefaultModelData();
        TargetIDRegistry::shared().reset();
    }
    const QNLBuiltInAction* stored() const { return container.actionAs<QNLBuiltInAction>(); }

    // Created by its initialiser before the constructor body runs, which is why the body can add
    // K2 to it. `container` is declared later and so is destroyed first.
    std::unique_ptr<VYR7100ModelData> model = VYR7100ModelData::create();
    QNLKeyset* k2 = nullptr;
    QNLActionContainer container;
};

TEST_F(BuiltInEditingTest, TheTitleNamesTheKeysetAndWhetherItHasCommands)
{
    // The lookup returns a pointer that is null for control types without an editor, such as 7, so
    // it may be dereferenced only for types known to have one.
    BuiltInEditing button(*builtInEditorForControlType(0), container);
    EXPECT_FALSE(button.commandList()) << "nothing before the first keyset change";
    button.reload(k2);
    EXPECT_EQ(button.title(), "Built In Commands for K2:");
    EXPECT_EQ(listing(*button.commandList()).front().first, "Edit") << "the signature, not the bundle identifier";

    // K1 has no usable signature, so its commands are found under the bundle identifier. K2
    // carries the same identifier but gets the "ABCD" list.
    QNLKeyset* k1 = model->addKeysetWithNameSignatureAndBundleID("K1", platform::kUnknownSignature, "org.example.k1");
    button.reload(k1);
    EXPECT_EQ(listing(*button.commandList()), (Listing {{"K1 Only", {"Save"}}}));

    BuiltInEditing timecode(*builtInEditorForControlType(6), container);
    timecode.reload(k2);
    // No command has a usage for this editor, yet the remaining separator makes the list
    // non-empty, and that is enough for the title to announce commands.
    EXPECT_EQ(listing(*timecode.commandList()), (Listing {{"_______", {}}})) << "a separator is a group";
    EXPECT_EQ(timecode.title(), "Built In Commands for K2:");
    timecode.reload(model->addKeysetWithNameAndSignature("K3", platform::fourCC("WXYZ")));
    EXPECT_EQ(timecode.title(), "No Built In Commands available for K3") << "no entry for the application";
    // The library is read again on reload: once the file is gone, the same editor and keyset give
    // the other title.
    testing::removeLibrary();
    button.reload(k2);
    EXPECT_EQ(button.title(), "No Built In Commands available for K2");
    // Without a keyset the list exists but is empty, unlike the state before the first reload,
    // when there is no list at all.
    button.reload(nullptr);
    EXPECT_TRUE(button.commandList()->empty());
}

TEST_F(BuiltInEditingTest, ChoosingCommandsStoresThemAndChangesAStoredOneInPlace)
{
    container.setAction(std::make_unique<QNLButtonMIDIAction>());
    BuiltInEditing button(*builtInEditorForControlType(0), container);
    // The refused choice must leave the MIDI action alone; it is replaced after the reload, when
    // row 0 of group 0 can be looked up.
    EXPECT_FALSE(button.chooseCommand(0, 0)) << "no list yet";
    button.reload(k2);
    ASSERT_TRUE(button.chooseCommand(0, 0));
    QNLBuiltInAction* action = container.actionAs<QNLBuiltInAction>();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionType(), 0x101) << "the MIDI action is replaced";
    EXPECT_EQ(action->owningControl(), nullptr);
    EXPECT_EQ(action->commandGroupName(), "Edit");
    EXPECT_EQ(action->commandName(), "Undo All");
    EXPECT_EQ(action->mode(), 0);
    EXPECT_EQ(action->delay(), 0.0f);
    EXPECT_FALSE(action->repeat());
    ASSERT_EQ(action->sequence().size(), 1u);
    EXPECT_EQ(action->sequence()[0].keyCode(), 6) << "the low 16 bits of the key code";
    EXPECT_EQ(action->sequence()[0].modifierFlags(), 0x120000u) << "cmd-shift";

    // These values differ from the defaults 0 and false, so the next choice shows that changing a
    // stored command keeps the delay and the repeat flag.
    action->setDelay(30);
    action->setRepeat(true);
    ASSERT_TRUE(button.chooseCommand(0, 1));
    EXPECT_EQ(container.action(), action) << "changed in place";
    EXPECT_EQ(action->commandName(), "Redo Spaced");
    EXPECT_EQ(action->sequence()[0].keyCode(), 16);
    EXPECT_EQ(action->sequence()[0].modifierFlags(), 0u) << "words joined by a blank give none";
    EXPECT_EQ(action->delay(), 30.0f);
    EXPECT_TRUE(action->repeat());

    // The separator takes up row 1, so "Colour" is row 2. This command runs a procedure and brings
    // no keystroke, so the key code 16 from "Redo Spaced" stays in the sequence.
    ASSERT_TRUE(button.chooseCommand(2, 0));
    EXPECT_EQ(action->commandGroupIndex(), 2) << "the row of the filtered list";
    EXPECT_EQ(action->commandIndex(), 0);
    EXPECT_EQ(action->mode(), 2);
    EXPECT_EQ(action->procedure(), 7);
    EXPECT_EQ(action->sequence()[0].keyCode(), 16) << "a procedural command keeps the keystroke";
    ASSERT_TRUE(button.storedCommand());
    EXPECT_EQ(button.storedCommand()->group, "Colour");
    EXPECT_EQ(button.storedCommand()->command, "Reset Lift");

    // The three refusals are a group without commands, an index one past the last group and a
    // negative index. None of them changes the container.
    EXPECT_FALSE(button.chooseCommand(1, 0)) << "a separator has no commands";
    EXPECT_FALSE(button.chooseCommand(3, 0));
    EXPECT_FALSE(button.chooseCommand(-1, 0));
    EXPECT_EQ(container.action(), action);
}

TEST_F(BuiltInEditingTest, TheJogEditorMakesAndEditsShuttleActions)
{
    BuiltInEditing jog(*builtInEditorForControlType(4), container);
    EXPECT_EQ(jog.actionType(), 0x501);
    jog.reload(k2);
    ASSERT_EQ(listing(*jog.commandList()), (Listing {{"_______", {}}, {"Colour", {"Wheel Grade"}}}));
    // The editor's own type is 0x501, but the action it makes is 0x401. Comparing the two types
    // would miss it, so storedCommand() has to recognise the jog's commands in another way.
    ASSERT_TRUE(jog.chooseCommand(1, 0));
    const QNLAction* made = container.action();
    EXPECT_EQ(made->actionType(), 0x401);
    ASSERT_TRUE(jog.storedCommand()) << "its own action is recognised";
    EXPECT_EQ(jog.storedCommand()->command, "Wheel Grade");
    // Recognising its own action also lets a second choice edit it in place; otherwise the pointer
    // would change here.
    ASSERT_TRUE(jog.chooseCommand(1, 0));
    EXPECT_EQ(container.action(), made);

    // Stored on the jog wheel, the command is the jog editor's alone.
    QNLControl* wheel = nullptr;
    // The loops run through the whole first layer, and the test on `wheel` keeps the first jog
    // control found.
    for (const auto& group : k2->layerAtIndex(0)->groups())
        for (const auto& control : group)
            if (!wheel && control->qnlControlType() == control_type::kJog)
                wheel = control.get();
    ASSERT_NE(wheel, nullptr);
    // The container owns `made`, and setAction() replaces it, so the clone is taken first and
    // `made` is not used afterwards.
    auto onWheel = made->clone();
    onWheel->setOwningControl(wheel);
    container.setAction(std::move(onWheel));
    // Both editors look at the same 0x401 action. Its owner, the jog wheel, decides which of them
    // shows the command.
    BuiltInEditing shuttle(*builtInEditorForControlType(3), container);
    EXPECT_FALSE(shuttle.storedCommand()) << "the shuttle ring's editor does not take the jog's command";
    EXPECT_TRUE(jog.storedCommand());

    BuiltInEditing encoder(*builtInEditorForControlType(1), container);
    EXPECT_FALSE(encoder.storedCommand()) << "another editor's action shows nothing";
    EXPECT_EQ(builtInEditorForControlType(7), nullptr) << "faders have no built-in commands";
}

} // namespace
} // namespace editor::inspector
