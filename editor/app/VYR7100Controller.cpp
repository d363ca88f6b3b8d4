#include "editor/app/VYR7100Controller.h"

#include "editor/app/QNLControllerMenus.h"
#include "editor/app/VYR7k_Messenger.h"
#include "editor/model/KeysetFile.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"

#include "platform/bundle/InstallLayout.h"

namespace editor {

VYR7100Controller::VYR7100Controller(QNLControllerServices services) : QNLController(std::move(services))
{
    setConstantServer(std::make_unique<VYR7100_Constant_Server>());
}

void VYR7100Controller::awakeFromNib()
{
    QNLController::awakeFromNib();
    menus().setConnectionImages("vyr7k_connect_icon_on.png", "vyr7k_connect_icon_off.png");
    checkConnection();
}

void VYR7100Controller::windowDidBecomeKey(QNLWindow* window)
{
    if (installDone() || window != &mainWindow())
        return;
    QNLController::windowDidBecomeKey(window);
    auto* model = dynamic_cast<VYR7100ModelData*>(modelData());
    auto* link = dynamic_cast<VYR7k_Messenger*>(messenger());
    if (!link || !model)
        return;
    link->sendResetSocketMessagePort(ipAddress().value_or(std::string()), ethernetPort());
    link->sendPeripheralStatusForIrisyneFramoraAndWayvern(std::uint32_t(model->irisyneStatus()),
                                                          std::uint32_t(model->framoraStatus()),
                                                          std::uint32_t(model->wayvernStatus()));
}

std::unique_ptr<QNLModelData> VYR7100Controller::makeModelData() { return VYR7100ModelData::create(); }

std::unique_ptr<QNLModelData> VYR7100Controller::makeModelDataWithArchive(const platform::PlistDictionary& archive)
{
    return VYR7100ModelData::createWithArchive(archive);
}

std::unique_ptr<QNL_PrivateMessenger> VYR7100Controller::makeMessenger()
{
    return std::make_unique<VYR7k_Messenger>(this);
}

std::unique_ptr<QNLKeyset> VYR7100Controller::makeKeysetFromArchive(const platform::PlistDictionary& archive)
{
    return VYR7100Keyset::createFromArchiveWithOwner(archive, modelData());
}

std::string VYR7100Controller::keysetFileType() { return kKeysetFileType; }

std::unique_ptr<QNLWindow> VYR7100Controller::makeKeysetSummaryController()
{
    return makeWindow("VYR7kKeysetSummary");
}

std::unique_ptr<QNLWindow> VYR7100Controller::makeAboutBoxController() { return makeWindow("VYR7kAboutBox"); }

void VYR7100Controller::controllerNames(QNLInstallerNames& names)
{
    using platform::InstallItem;
    using platform::layoutItem;
    names.controllerName = "vyr7kEthernet";
    names.driverName = std::string(layoutItem(InstallItem::Driver).name);
    names.backgroundAppName = std::string(layoutItem(InstallItem::Assistant).name);
    names.backgroundAppID = std::string(layoutItem(InstallItem::Assistant).loginItem);
    names.uninstallerName = std::string(layoutItem(InstallItem::Uninstaller).name);
}

std::string VYR7100Controller::inspectorNibName() { return "VYR7kExpandersInspector"; }

bool VYR7100Controller::installPlugin() { return false; }

bool VYR7100Controller::needsSetup() { return true; }

} // namespace editor
