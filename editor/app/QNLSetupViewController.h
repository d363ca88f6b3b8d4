// The first-run setup pages that the installer shows after a first
// installation, as models for the views: the generic page with its help
// texts (QNLSetupViewController), the Ethernet page with the surface's
// address and port (QNLEthernetSetupViewController) and the console's page
// with the peripheral statuses (vyr7kEthernetSetupViewController). The
// installer makes a page through QNLSetupPageRegistry by class name.
//
// Use: make the page, call awakeFromNib() once the view is up (it reads the
// preferences and fills the fields), let the user edit the fields, and call
// finishSetup() on Apply; "Setup Later" just drops the page.
//
// The help pages are HTML resources of the editor's bundle named
// "<controller name>_setup_help_<n>.html"; helpIndex() holds one cell per
// page, tagged with its number. The page lives until the installer drops
// it; main thread only.
#pragma once

#include "editor/app/QNLViewModels.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class Bundle;
}

namespace editor {

class QNLSetupViewController {
public:
    // `bundle` holds the help pages (none: no help text).
    QNLSetupViewController(std::string nibName, platform::Bundle* bundle, std::string controllerName);
    virtual ~QNLSetupViewController() = default;
    QNLSetupViewController(const QNLSetupViewController&) = delete;
    QNLSetupViewController& operator=(const QNLSetupViewController&) = delete;

    const std::string& nibName() const { return nibName_; }
    const std::string& controllerName() const { return controllerName_; }

    // readSetupPrefs, populate, showCurrentHelpPage.
    virtual void awakeFromNib();
    // The user pressed Apply: false (and nothing written) when a field is
    // not valid or the preferences could not be written.
    bool finishSetup();

    // Help.
    QNLMatrix& helpIndex() { return helpIndex_; }
    std::int32_t currentHelpPage() const { return currentHelpPage_; }
    // The current help page's HTML; empty when the bundle lacks it.
    const std::string& helpText() const { return helpText_; }
    void showCurrentHelpPage();
    // The action of helpIndex(): shows the page of its selected cell.
    void handleHelpIndex();

    // After helpText() changed.
    std::function<void()> helpChanged;

protected:
    // Hooks of the pages below; the generic page's do nothing and its
    // validate() says no.
    virtual void readSetupPrefs() {}
    virtual void populate() {}
    virtual void collectSetupPrefs() {}
    [[nodiscard]] virtual bool writeSetupPrefs() { return true; }
    virtual bool validate() { return false; }

private:
    std::string nibName_;
    platform::Bundle* bundle_;
    std::string controllerName_;
    QNLMatrix helpIndex_;
    std::int32_t currentHelpPage_ = 0;
    std::string helpText_;
};

} // namespace editor
