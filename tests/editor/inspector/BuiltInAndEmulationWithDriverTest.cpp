// The built-in and emulation tabs inside the console's controller with
// `vyr7k-port` as the driver: a library command double-clicked on K2's
// button reaches the driver as the action and then as the button's new
// name, a second command changes it, the jog wheel's command shows again
// when the jog is selected again, and the emulation box sends the
// emulation action.
#include "tests/editor/inspector/InspectorDriverFixture.h"

#include "editor/inspector/QNLBuiltInActionEditorView.h"
#include "editor/inspector/QNLEmulationActionEditorView.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLEmulationAction.h"
#include "platform/log/Log.h"
#include "tests/editor/inspector/BuiltInLibraryFixture.h"

#include <QLabel>
#include <QLineEdit>

namespace editor::inspector {
namespace {

using testing::DriverMessage;
using testing::kK2;
namespace keys = archive_keys;

// Writes the command library to disk before a test body runs, so that the file is there when the
// body opens the built-in tab and the list is read.
class BuiltInAndEmulationWithDriverTest : public testing::InspectorDriverFixture {
protected:
    BuiltInAndEmulationWithDriverTest() { testing::writeLibrary(); }
};

TEST_F(BuiltInAndEmulationWithDriverTest, ALibraryCommandReachesTheDriverAndNamesTheButton)
{
    auto& builtIn = startOn<QNLBuiltInActionEditorView>(control_type::kButton, "BILT");
    EXPECT_EQ(builtIn.browserTitle()->text(), "Built In Commands for K2:");
    ui::ColumnBrowser& browser = *builtIn.browser();
    ASSERT_EQ(browser.rowsOfColumn(0).size(), 3u) << "Edit, the separator, Colour";
    EXPECT_FALSE(browser.rowsOfColumn(0)[1].enabled);
    (void)toDriver();

    // The first double-click opens the group "Edit" in column 1, and the second chooses its first
    // command. The driver's earlier messages were drained just before, so what is read next comes
    // from these clicks.
    doubleClickRow(browser, 0, 0);
    doubleClickRow(browser, 1, 0);
    auto messages = toDriver();
    ASSERT_EQ(ids(messages), (std::vector<std::string> {"InAc", "ChUN"})) << "the action, then the name";
    auto sent = actionIn(messages[0]);
    // `sent` owns the decoded action and `command` points into it. Assigning the next action to
    // `sent` destroys this one, so the cast has to be repeated after that.
    auto* command = dynamic_cast<QNLBuiltInAction*>(sent.get());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->actionType(), 0x101);
    EXPECT_EQ(command->commandName(), "Undo All");
    EXPECT_EQ(command->sequence().at(0).modifierFlags(), 0x120000u) << "cmd-shift";
    const platform::PlistDictionary name = messages[1].dictionary();
    ASSERT_TRUE(name.string(keys::control::kUserName));
    EXPECT_EQ(*name.string(keys::control::kUserName), "Undo All");
    EXPECT_EQ(messages[1].integer(keys::message::kKeysetIndex), kK2);
    EXPECT_EQ(inspector->userNameField()->text(), "Undo All") << "the field shows the control's new name";

    // Column 1 still shows the group "Edit", so one double-click on its second row is enough to
    // change the command.
    doubleClickRow(browser, 1, 1);
    messages = toDriver();
    ASSERT_EQ(ids(messages), (std::vector<std::string> {"InAc", "ChUN"}));
    sent = actionIn(messages[0]);
    command = dynamic_cast<QNLBuiltInAction*>(sent.get());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->commandName(), "Redo Spaced");
    EXPECT_EQ(command->sequence().at(0).modifierFlags(), 0u) << "cmd shift";

    auto& jog = startOn<QNLBuiltInActionEditorView>(control_type::kJog, "BILT");
    (void)toDriver(); // the selection's own messages
    // The jog's list begins with the separator, so "Colour" is row 1 and not row 0.
    doubleClickRow(*jog.browser(), 0, 1);
    doubleClickRow(*jog.browser(), 1, 0);
    messages = toDriver();
    ASSERT_EQ(ids(messages), (std::vector<std::string> {"InAc", "ChUN"}));
    EXPECT_EQ(messages[0].dictionary().dictionary(keys::message::kActionObject)->number<std::int64_t>("QNLActnType"),
              0x401)
        << "the jog wheel's commands are shuttle actions";
    // Selecting the button first makes the jog's selection a real change. Logging is captured from
    // after that step, so the check for "setPath" covers just the return to the jog.
    select(control_type::kButton);
    const platform::log::ScopedCapture logged;
    startOn<QNLBuiltInActionEditorView>(control_type::kJog, "BILT");
    EXPECT_EQ(jog.browser()->selectedPath(), (QStringList {"Colour", "Wheel Grade"})) << "shown again";
    EXPECT_FALSE(logged.contains("setPath")) << "the shuttle ring's editor leaves the jog's command alone";
}

TEST_F(BuiltInAndEmulationWithDriverTest, TheEmulationBoxSendsTheEmulationAction)
{
    auto& emulation = startOn<QNLEmulationActionEditorView>(control_type::kButton, "EMUL");
    (void)toDriver();
    // One click gives one message. Unlike a library command, the emulation action sends no "ChUN"
    // message, so the control keeps its user name.
    emulation.emulationCheckBox()->click();
    const auto messages = toDriver();
    ASSERT_EQ(ids(messages), (std::vector<std::string> {"InAc"}));
    const auto sent = actionIn(messages[0]);
    const auto* action = dynamic_cast<const QNLEmulationAction*>(sent.get());
    // A fresh emulation action starts at group 0 and control 0 with the name display on, and the
    // checks below confirm that these values survive the trip to the driver.
    ASSERT_TRUE(action);
    EXPECT_EQ(action->actionType(), 0x106);
    EXPECT_EQ(action->emulatedGroup(), 0);
    EXPECT_EQ(action->emulatedControl(), 0);
    EXPECT_TRUE(action->displayControlAsName());
}

} // namespace
} // namespace editor::inspector
