// SheetViews: the window-modal sheets of the editor's windows, as Qt
// dialogs over the controller's sheet models:
// - preferences (over the main window): the surface's address in
//   ipAddress0Field to ipAddress3Field, its port in ethernetPortField and
//   the units' status matrices tagged 10, 11 and 12; OK and Cancel;
// - application port (over the main window): appPortMatrix with its two
//   choices titled by the model, appPortField (a
//   QNLUpdateOnKeyDownTextField: typing picks "will connect"), the search
//   for a free port, OK and Cancel;
// - group name (over the clip panel's window, else the main window):
//   groupNameField, OK and Cancel.
// Each dialog is known to the dialogs (QtDialogs) by its model's sheet
// identity, so that the controller's beginSheet shows it. Widgets carry
// the model's names as object names. The sheets live with `parent`.
#pragma once

#include <QObject>

class QDialog;
class QWidget;

namespace editor {
class VYR7100Controller;
}

namespace editor::views {

class SheetViews : public QObject {
    Q_OBJECT

public:
    SheetViews(VYR7100Controller& controller, QWidget& parent);

    QDialog* preferencesSheet() const { return preferences_; }
    QDialog* appPortSheet() const { return appPort_; }
    QDialog* groupNameSheet() const { return groupName_; }

private:
    void makePreferencesSheet(VYR7100Controller& controller, QWidget& parent);
    void makeAppPortSheet(VYR7100Controller& controller, QWidget& parent);
    void makeGroupNameSheet(VYR7100Controller& controller, QWidget& parent);

    QDialog* preferences_ = nullptr;
    QDialog* appPort_ = nullptr;
    QDialog* groupName_ = nullptr;
};

} // namespace editor::views
