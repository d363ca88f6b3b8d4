// The fixture of the inspector's tab tests: a model with K2 (signature
// 'ABCD', bundle id "org.example.k1", emulation mode 1) selected, the
// surface description, and the inspector shown, without the application
// controller (edits show as the inspector's notifications).
#pragma once

#include "editor/app/QNLNotificationNames.h"
#include "editor/inspector/InspectorController.h"
#include "editor/inspector/InspectorPanel.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TargetIDRegistry.h"
#include "editor/ui/TabView.h"
#include "editor/ui/TaggedControls.h"
#include "editor/ui/WindowPictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/plist/FourCharCode.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace editor::inspector::testing {

class InspectorFixture : public tests::EditorTest {
protected:
    static void resetModel()
    {
        QNLModelData::resetDefaultModelData();
        QNL_Constant_Server::resetDefaultConstantServer();
        TargetIDRegistry::shared().reset();
    }
    InspectorFixture()
    {
        resetModel();
        server = std::make_unique<VYR7100_Constant_Server>();
        model = VYR7100ModelData::create();
        k2 = model->addKeysetWithNameSignatureAndBundleID("K2", platform::fourCC("ABCD"), "org.example.k1");
        k2->setEmulationMode(1);
        model->setSelectedKeysetIndex(model->numberOfKeysets() - 1);
        inspector = std::make_unique<InspectorController>(nullptr);
        inspector->makeKeyAndOrderFront();
    }
    ~InspectorFixture() override
    {
        inspector.reset();
        model.reset();
        server.reset();
        resetModel();
    }

    // K2's first control or display of `type` in layer 0.
    QNLControl* first(std::int32_t type) const
    {
        const QNLLayer* layer = k2->layerAtIndex(0);
        for (const auto* groups : {&layer->groups(), &layer->displayGroups()})
            for (const auto& group : *groups)
                for (const auto& control : group)
                    if (control->qnlControlType() == type)
                        return control.get();
        ADD_FAILURE() << "no control of type " << type;
        return nullptr;
    }
    // Selects the control as a click on it does and shows its tab `tab`;
    // the tab's editor when it is of class E.
    template <class E>
    E* tabOf(QNLControl* control, const char* tab)
    {
        const char* name = control->isDisplay() ? notification::kDisplaySelectionChange : notification::kSelectionChange;
        platform::app::NotificationCenter::defaultCenter().post(
            name, nullptr, platform::app::UserInfo().setObject(notification_key::kControlObject, control));
        const InspectorPageView& page = inspector->page(control->qnlControlType());
        EXPECT_TRUE(page.editorTabs->selectTabWithIdentifier(tab));
        return dynamic_cast<E*>(page.editorTabs->selectedPage());
    }
    // The user's choice of the item of `tag`.
    static void choose(ui::PopUpButton* popup, int tag)
    {
        const int index = popup->findData(tag);
        ASSERT_GE(index, 0) << "no item of tag " << tag;
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }
    // The inspector's panel as it is now, as "QNLInsPos-<name>.png" among
    // the pictures.
    void leavePicture(const char* name)
    {
        const QString path = pictures->folder() + "/QNLInsPos-" + name + ".png";
        EXPECT_TRUE(inspector->panel().grab().save(path)) << path.toStdString();
    }

    std::unique_ptr<VYR7100_Constant_Server> server;
    std::unique_ptr<VYR7100ModelData> model;
    QNLKeyset* k2 = nullptr;
    std::unique_ptr<InspectorController> inspector;
};

} // namespace editor::inspector::testing
