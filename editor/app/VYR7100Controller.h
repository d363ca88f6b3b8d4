// VYR7100Controller: the application controller of this console. It gives
// the generic controller its model, messenger, surface description, file
// type, installer names and window factories.
#pragma once

#include "editor/app/QNLController.h"

namespace editor {

class VYR7100Controller : public QNLController {
public:
    explicit VYR7100Controller(QNLControllerServices services = {});

    void awakeFromNib() override;
    void windowDidBecomeKey(QNLWindow* window) override;

    std::unique_ptr<QNLModelData> makeModelData() override;
    std::unique_ptr<QNLModelData> makeModelDataWithArchive(const platform::PlistDictionary& archive) override;
    std::unique_ptr<QNL_PrivateMessenger> makeMessenger() override;
    std::unique_ptr<QNLKeyset> makeKeysetFromArchive(const platform::PlistDictionary& archive) override;
    std::string keysetFileType() override;
    std::unique_ptr<QNLWindow> makeKeysetSummaryController() override;
    std::unique_ptr<QNLWindow> makeAboutBoxController() override;
    void controllerNames(QNLInstallerNames& names) override;
    std::string inspectorNibName() override;
    bool installPlugin() override;
    bool needsSetup() override;
};

} // namespace editor
