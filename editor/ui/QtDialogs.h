// QtDialogs: the editor's dialogs (platform/app/Dialogs.h) on Qt Widgets.
// Alerts are QMessageBox, open and save panels Qt's own (non-native)
// QFileDialog, each run application-modal, so that the run-loop bridge
// serves its modal mode meanwhile and the driver's messages wait. Sheets
// are window-modal QDialogs over their window: the rest of the editor goes
// on. A modal run is QDialog::exec().
//
// The controller names windows and sheets by identity (its view models);
// the views tell the dialogs which widget stands for which identity:
//
//   QtDialogs::registerWidget(controller.sheets().preferencePanel(), preferencesDialog);
//   QtDialogs::registerWidget(&controller.mainWindow(), mainWindowWidget);
//   Dialogs::setCurrent(std::make_unique<QtDialogs>());
//
// A sheet whose identity has no QDialog, or a modal window without one,
// is logged and not shown (runModal then answers kAbortResponse). Closing a
// sheet's dialog by its window (Escape) ends the sheet with code 0, as its
// Cancel button does. Main thread only.
#pragma once

#include "platform/app/Dialogs.h"

#include <QPointer>

#include <map>
#include <vector>

class QDialog;
class QWidget;

namespace editor::ui {

class QtDialogs final : public platform::app::Dialogs {
public:
    static constexpr int kAbortResponse = -1001;

    // Which widget stands for `identity` (none: forget it). Widgets that are
    // destroyed are forgotten.
    static void registerWidget(const void* identity, QWidget* widget);
    static QWidget* widgetForIdentity(const void* identity);

    int runAlert(const platform::app::AlertRequest& request) override;
    std::optional<std::string> runOpenPanel(const platform::app::OpenPanelRequest& request) override;
    std::optional<std::string> runSavePanel(const platform::app::SavePanelRequest& request) override;
    void beginSheet(const void* sheet, const void* window, SheetCompletion completion) override;
    void endSheet(const void* sheet, int returnCode) override;
    int runModal(const void* window) override;
    void stopModal(int returnCode) override;
    void beep() override;

    // Beeps so far (the desktop may have no bell to hear).
    int beeps() const { return beeps_; }
    // The sheet shown now over `window`, if any.
    QDialog* sheetOfWindow(const void* window) const;

private:
    struct Sheet {
        QPointer<QDialog> dialog;
        const void* window = nullptr;
        SheetCompletion completion;
    };
    void finishSheet(const void* sheet, int returnCode);

    std::map<const void*, Sheet> sheets_;
    std::vector<QPointer<QDialog>> modalRuns_;
    int beeps_ = 0;
};

} // namespace editor::ui
