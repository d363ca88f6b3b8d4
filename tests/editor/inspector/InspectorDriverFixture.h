// The fixture of the inspector's tab tests inside the console's controller
// with `vyr7k-port` as the driver: a stored model with K1 (bundle id
// "org.example.k1") and K2 ('ABCD', emulation mode 1), K2 selected, the
// inspector shown on one of its controls, and the edits that reached the
// driver.
#pragma once

#include "editor/inspector/InspectorController.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "editor/ui/ColumnBrowser.h"
#include "editor/ui/TabView.h"
#include "tests/editor/app/ControllerTestSupport.h"
#include "tests/editor/ui/MainWindowFixture.h"

#include <QListWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace editor::inspector::testing {

using editor::testing::DriverMessage;

inline constexpr std::int32_t kK2 = 2;

class InspectorDriverFixture : public tests::MainWindowFixture {
protected:
    InspectorDriverFixture() { storeModel(); }

    // Default, K1 and K2 as preferences, `more` applied to K2 before.
    static void storeModel(const std::function<void(QNLKeyset&)>& more = {})
    {
        auto model = VYR7100ModelData::create();
        model->addKeysetWithNameSignatureAndBundleID("K1", 0, "org.example.k1");
        QNLKeyset* k2 = model->addKeysetWithNameAndSignature("K2", platform::fourCC("ABCD"));
        k2->setEmulationMode(1);
        if (more)
            more(*k2);
        platform::PlistDictionary archive;
        model->writeTo(archive);
        ASSERT_TRUE(platform::Preferences::setValue(archive_keys::preferences::kModelData,
                                                    platform::Plist(std::move(archive)), QNL_EditorPreferencesDomain));
        QNLModelData::resetDefaultModelData();
    }

    // The inspector on K2's first control of `type`, its tab `tab` shown.
    template <class Editor>
    Editor& startOn(std::int32_t type, const char* tab)
    {
        startInspector();
        select(type);
        return shownTab<Editor>(type, tab);
    }
    void startInspector()
    {
        if (controller)
            return;
        startDriverStandIn();
        startController();
        controller->setSelectedKeyset(kK2);
        controller->showInspector();
        inspector = dynamic_cast<InspectorController*>(controller->inspectorWindow());
        if (!inspector)
            throw std::runtime_error("the window factory made no inspector");
    }
    // The editor of the tab `tab` on the page of `type`, the tab shown.
    template <class Editor>
    Editor& shownTab(std::int32_t type, const char* tab)
    {
        const InspectorPageView& page = inspector->page(type);
        EXPECT_TRUE(page.editorTabs->selectTabWithIdentifier(tab));
        auto* editor = dynamic_cast<Editor*>(page.editorTabs->selectedPage());
        if (!editor)
            throw std::runtime_error(std::string("no editor on the tab ") + tab);
        return *editor;
    }
    // Selects K2's first control of `type` as a click in the summary does.
    void select(std::int32_t type)
    {
        const auto at
            = editor::testing::firstControlOfTypeIn(*controller->modelData()->keysetAtIndex(kK2)->layerAtIndex(0), type);
        ASSERT_TRUE(at);
        controller->selectionChangedInSummaryWindowToGroupAndControl(at->group, at->index);
        ASSERT_EQ(inspector->model().selectedEditor(), type);
    }

    // Selects K2's first display of `type` as a click on it does.
    void selectDisplay(std::int32_t type)
    {
        const QNLLayer& layer = *controller->modelData()->keysetAtIndex(kK2)->layerAtIndex(0);
        const auto& groups = layer.displayGroups();
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (const auto& display : groups[g])
                if (display->qnlControlType() == type) {
                    controller->handleDisplayInGroup(display->controlIndex(), std::int32_t(g));
                    ASSERT_EQ(inspector->model().selectedEditor(), type);
                    return;
                }
        FAIL() << "no display of type " << type;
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
        const platform::PlistDictionary* archive = fields.dictionary(archive_keys::message::kActionObject);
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

} // namespace editor::inspector::testing
