// vyr7kEthernetSetupViewController: this console's setup page: the
// Ethernet page and the statuses of the Irisyne, Wayvern and Framora units,
// edited in their own matrices under the rules of QNLPeripheralStatusRules.
// The page keeps its own statuses: the running model never sees them; the
// controller reads what Apply wrote into the preferences.
//
// Reading: the three top-level statuses when all three are there, else the
// stored model's (0 for a missing one), else 0, 0, 0.
#pragma once

#include "editor/app/QNLEthernetSetupViewController.h"
#include "editor/app/QNLStatusMatrices.h"

namespace editor {

class vyr7kEthernetSetupViewController : public QNLEthernetSetupViewController {
public:
    using QNLEthernetSetupViewController::QNLEthernetSetupViewController;

    QNLStatusMatrices& statusMatrices() { return statusMatrices_; }
    const QNLPeripheralStatuses& statuses() const { return statusMatrices_.statuses(); }
    // The action of the three matrices (`tag` 10, 11 or 12).
    void handleStatusPrefRadioGroups(std::int32_t tag) { statusMatrices_.handleStatusPrefRadioGroups(tag); }

protected:
    void readSetupPrefs() override;
    void populate() override;
    void storeSetupPrefs(platform::PlistDictionary& values) const override;

private:
    QNLStatusMatrices statusMatrices_;
    QNLPeripheralStatuses readStatuses_;
};

} // namespace editor
