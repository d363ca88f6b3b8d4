// The built-in and emulation tabs inside the console's controller with
// `vyr7k-port` as the driver: a library command double-clicked on K2's
// button reaches the driver as the action and then as the button's new
// name, a second command changes it, the jog wheel's command shows again
// when the jog is selected again, and the emulation box sends the
// emulation action.
#include "editor/inspector/InspectorController.h"

#include "editor/inspector/QNLBuiltInActionEditorView.h"
#include "editor/inspector/QNLEmulationActionEditorView.h"
#include "editor/model/QNLBuiltInAction.h"
#include "editor/model/QNLEmulationAction.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "editor/ui/ColumnBrowser.h"
#include "editor/ui/TabView.h"
#include "tests/editor/app/ControllerTestSupport.h"
#include "tests/editor/inspector/BuiltInLibraryFixture.h"
#include "tests/editor/ui/MainWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <stdexcept>

namespace editor::inspector {
namespace {

using editor::testing::DriverMessage;
namespace keys = archive_keys;

constexpr std::int32_t kK2 = 2;

class BuiltInAndEmulationWithDriverTest : public tests::MainWindowFixture {
protected:
    BuiltInAndEmulationWithDriverTest()
    {
        storeModel();
        testing::writeLibrary();
    }

    // Default, K1 (bundle id "org.example.k1") and K2 ('ABCD', emulation 1).
    static void storeModel()
    {
        auto model = VYR7100ModelData::create();
        model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1");
        model->addKeysetWithNameAndSignature("K2", platform::fourCC("ABCD"))->setEmulationMode(1);
        platform::PlistDictionary archive;
        model->writeTo(archive);
        ASSERT_TRUE(platform::Preferences::setValue(keys::preferences::kModelData, platform::Plist(std::move(archive)),
                                                    QNL_EditorPreferencesDomain));
        QNLModelData::resetDefaultModelData();
    }

    // The inspector on K2's first control of `type`, its tab `tab` shown.
    template <class Editor>
    Editor& startOn(std::int32_t type, const char* tab)
    {
        if (!controller) {
            startDriverStandIn();
            startController();
            controller->setSelectedKeyset(kK2);
            controller->showInspector();
            inspector = dynamic_cast<InspectorController*>(controller->inspectorWindow());
            if (!inspector)
                throw std::runtime_error("the window factory made no inspector");
        }
        select(type);
        const InspectorPageView& page = inspector->page(type);
        EXPECT_TRUE(page.editorTabs->selectTabWithIdentifier(tab));
        auto* editor = dynamic_cast<Editor*>(page.editorTabs->selectedPage());
        if (!editor)
            throw std::runtime_error(std::string("no editor on the tab ") + tab);
        return *editor;
    }
    void select(std::int32_t type)
    {
        const auto at = editor::testing::firstControlOfTypeIn(*controller->modelData()->keysetAtIndex(kK2)->layerAtIndex(0), type);
        ASSERT_TRUE(at);
        controller->selectionChangedInSummaryWindowToGroupAndControl(at->group, at->index);
        ASSERT_EQ(inspector->model().selectedEditor(), type);
    }

    static void doubleClickRow(ui::ColumnBrowser& browser, int column, int row)
    {
        QListWidget* list = browser.listOfColumn(column);
        QPoint at;
        ASSERT_TRUE(list && waitForQt([&] {
            at = list->visualItemRect(list->item(row)).center();
            return list->isVisible() && !at.isNull();
        }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The edits that reached the driver since the last call (the address
    // and statuses of the first activation left out).
    std::vector<DriverMessage> toDriver()
    {
        std::vector<DriverMessage> edits;
        for (DriverMessage& m : editor::testing::driverMessagesUntilMarker(*driverStandIn, kEditorPatience))
            if (m.idText() != "RSoc" && m.idText() != "QPSC")
                edits.push_back(std::move(m));
        return edits;
    }
    static std::unique_ptr<QNLAction> actionIn(const DriverMessage& m)
    {
        const platform::PlistDictionary fields = m.dictionary();
        const platform::PlistDictionary* archive = fields.dictionary(keys::message::kActionObject);
        return archive ? QNLStandardActionTypes::createActionFromArchiveAndControl(*archive, nullptr) : nullptr;
    }
    static std::vector<std::string> ids(const std::vector<DriverMessage>& messages)
    {
        std::vector<std::string> out;
        for (const DriverMessage& m : messages)
            out.push_back(m.idText());
        return out;
    }

    InspectorController* inspector = nullptr;
};

TEST_F(BuiltInAndEmulationWithDriverTest, ALibraryCommandReachesTheDriverAndNamesTheButton)
{
    auto& builtIn = startOn<QNLBuiltInActionEditorView>(control_type::kButton, "BILT");
    EXPECT_EQ(builtIn.browserTitle()->text(), "Built In Commands for K2:");
    ui::ColumnBrowser& browser = *builtIn.browser();
    ASSERT_EQ(browser.rowsOfColumn(0).size(), 3u) << "Edit, the separator, Colour";
    EXPECT_FALSE(browser.rowsOfColumn(0)[1].enabled);
    (void)toDriver();

    doubleClickRow(browser, 0, 0);
    doubleClickRow(browser, 1, 0);
    auto messages = toDriver();
    ASSERT_EQ(ids(messages), (std::vector<std::string> {"InAc", "ChUN"})) << "the action, then the name";
    auto sent = actionIn(messages[0]);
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
    doubleClickRow(*jog.browser(), 0, 1);
    doubleClickRow(*jog.browser(), 1, 0);
    messages = toDriver();
    ASSERT_EQ(ids(messages), (std::vector<std::string> {"InAc", "ChUN"}));
    EXPECT_EQ(messages[0].dictionary().dictionary(keys::message::kActionObject)->number<std::int64_t>("QNLActnType"),
              0x401)
        << "the jog wheel's commands are shuttle actions";
    select(control_type::kButton);
    startOn<QNLBuiltInActionEditorView>(control_type::kJog, "BILT");
    EXPECT_EQ(jog.browser()->selectedPath(), (QStringList {"Colour", "Wheel Grade"})) << "shown again";
}

TEST_F(BuiltInAndEmulationWithDriverTest, TheEmulationBoxSendsTheEmulationAction)
{
    auto& emulation = startOn<QNLEmulationActionEditorView>(control_type::kButton, "EMUL");
    (void)toDriver();
    emulation.emulationCheckBox()->click();
    const auto messages = toDriver();
    ASSERT_EQ(ids(messages), (std::vector<std::string> {"InAc"}));
    const auto sent = actionIn(messages[0]);
    const auto* action = dynamic_cast<const QNLEmulationAction*>(sent.get());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->actionType(), 0x106);
    EXPECT_EQ(action->emulatedGroup(), 0);
    EXPECT_EQ(action->emulatedControl(), 0);
    EXPECT_TRUE(action->displayControlAsName());
}

} // namespace
} // namespace editor::inspector
