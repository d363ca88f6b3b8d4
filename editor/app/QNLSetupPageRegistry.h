// QNLSetupPageRegistry: the first-run setup pages by class name. The
// installer builds the name from the controller name ("vyr7kEthernet" +
// "SetupViewController") and the nib name ("vyr7kEthernet" +
// "_Initial_Setup"), and shows no page when the name has no entry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace editor {

class QNLSetupViewController;

class QNLSetupPageRegistry {
public:
    // Makes a page: nib name, bundle of the help pages, controller name.
    using Factory = std::function<std::unique_ptr<QNLSetupViewController>(
        const std::string& nibName, platform::Bundle* bundle, const std::string& controllerName)>;

    // The factory of `className`; empty when there is none.
    static Factory factoryForClassName(std::string_view className);
    // A new page of `className`; none when there is no such page.
    static std::unique_ptr<QNLSetupViewController> makePage(std::string_view className, const std::string& nibName,
                                                            platform::Bundle* bundle,
                                                            const std::string& controllerName);
};

} // namespace editor
