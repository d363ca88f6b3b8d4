/*
 * Builds three dialogs once, in the constructor, from the same parts: a form, fields and matrices
 * bound to the controller's models, and a row with OK and Cancel. Nothing is shown or closed here;
 * each dialog is registered under its model's panel identity, and the buttons call the model's ok
 * and cancel methods through asUserEvent. The handlers hold references to the controller and its
 * models, so those must outlive the dialogs.
 */
#include "editor/views/SheetViews.h"

#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/QNLStatusMatrices.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/app/VYR7kFramoraGrouping.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/QtDialogs.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/ModelBindings.h"
#include "editor/views/QNLUpdateOnKeyDownTextField.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor::views {

namespace {

constexpr QSize kStatusCell(110, 22);
constexpr QSize kChoiceCell(360, 36);

// A sheet: its dialog known by `identity`, a column of rows with a form on
// top; where the window manager frames it, `title` names it.
struct Sheet {
    // Borrowed: the parent widget passed to makeSheet owns the dialog, which owns the layouts in
    // turn.
    QDialog* dialog;
    QVBoxLayout* layout;
    QFormLayout* form;
};

Sheet makeSheet(QWidget& parent, const char* name, const QString& title, const void* identity)
{
    auto* dialog = new QDialog(&parent, Qt::Sheet | Qt::Dialog);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    ui::setWindowNames(*dialog, name, QString());
    ui::QtDialogs::registerWidget(identity, dialog);
    auto* layout = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    return {dialog, layout, form};
}

// A `field` passed in may have no parent yet: addRow reparents it to the dialog, because the form
// already sits in the dialog's layout.
QLineEdit* addField(QFormLayout& form, const QString& label, const QString& name, QNLTextField& model,
                    QLineEdit* field = nullptr)
{
    if (!field)
        field = new QLineEdit;
    field->setObjectName(name);
    form.addRow(label, field);
    bindTextField(*field, model);
    return field;
}

// OK (the default) and Cancel, each as one user event.
void addButtons(QBoxLayout& layout, std::function<void()> ok, std::function<void()> cancel, QWidget* extra = nullptr)
{
    auto* row = new QHBoxLayout;
    if (extra)
        row->addWidget(extra);
    // The stretch takes the spare width, so `extra` stays at the left edge and Cancel and OK at
    // the right.
    row->addStretch();
    auto* cancelButton = new QPushButton("Cancel");
    auto* okButton = new QPushButton("OK");
    okButton->setDefault(true);
    row->addWidget(cancelButton);
    row->addWidget(okButton);
    layout.addLayout(row);
    // The functions are copied into the lambdas, as the parameters are gone by the time of a
    // click. The button as context ends the connection with the button.
    QObject::connect(okButton, &QPushButton::clicked, okButton, [ok] { asUserEvent(ok); });
    QObject::connect(cancelButton, &QPushButton::clicked, cancelButton, [cancel] { asUserEvent(cancel); });
}

// Lays the model's cells out in one line: three cells give 3 rows by 1 column when `vertical`,
// else 1 by 3. The count is read once, here. `clicked` may be empty, as it is for appPortMatrix.
ui::Matrix* makeMatrix(const QString& name, int tag, QNLMatrix& model, QSize cell, std::function<void(int)> clicked,
                       bool vertical)
{
    auto* matrix = new ui::Matrix;
    matrix->setObjectName(name);
    matrix->setTag(tag);
    const int count = int(model.cells().size());
    matrix->setGrid(vertical ? count : 1, vertical ? 1 : count, cell, QSize(4, 4));
    bindMatrix(*matrix, model, std::move(clicked));
    return matrix;
}

} // namespace

SheetViews::SheetViews(VYR7100Controller& controller, QWidget& parent) : QObject(&parent)
{
    makePreferencesSheet(controller, parent);
    makeAppPortSheet(controller, parent);
    makeGroupNameSheet(controller, parent);
}

// A unit without a model matrix gets no row. The click handler copies `tag`, since the loop
// variable is gone when a click comes, and drops the cell index: the controller is told only the
// unit's tag.
void SheetViews::makePreferencesSheet(VYR7100Controller& controller, QWidget& parent)
{
    QNLPreferenceSheets& sheets = controller.sheets();
    const Sheet sheet = makeSheet(parent, "preferencePanel", "Surface Address", sheets.preferencePanel());
    preferences_ = sheet.dialog;
    // Only part 0 carries the label; part 2, for instance, becomes ipAddress2Field with an empty
    // one.
    for (int part = 0; part < 4; ++part)
        addField(*sheet.form, part == 0 ? "Surface address" : "", QString("ipAddress%1Field").arg(part),
                 sheets.ipAddressField(part));
    addField(*sheet.form, "Port", "ethernetPortField", sheets.ethernetPortField());
    // Each unit's status on a row of its own, under the unit's name.
    for (int tag : {10, 11, 12})
        if (QNLMatrix* model = controller.statusMatrices().matrixWithTag(tag))
            sheet.form->addRow(QString::fromStdString(QNLStatusMatrices::unitName(tag)),
                               makeMatrix(QString("statusMatrix%1").arg(tag), tag, *model, kStatusCell,
                                          [&controller, tag](int) { controller.handleStatusPrefRadioGroups(tag); },
                                          false));
    addButtons(*sheet.layout, [&sheets] { sheets.okPrefsWindow(); }, [&sheets] { sheets.cancelPrefsWindow(); });
}

void SheetViews::makeAppPortSheet(VYR7100Controller& controller, QWidget& parent)
{
    QNLPreferenceSheets& sheets = controller.sheets();
    const Sheet sheet = makeSheet(parent, "appPortPanel", "Ethernet Port", sheets.appPortPanel());
    appPort_ = sheet.dialog;
    // The choice above the field.
    sheet.layout->insertWidget(0, makeMatrix("appPortMatrix", 0, sheets.appPortMatrix(), kChoiceCell, nullptr, true));
    // Made here because addField would make a plain QLineEdit, which has no appPortChanged.
    auto* field = new QNLUpdateOnKeyDownTextField;
    field->appPortChanged = [&sheets] { sheets.appPortChanged(); };
    addField(*sheet.form, "Port", "appPortField", sheets.appPortField(), field);
    auto* search = new QPushButton("Find Available Port");
    search->setObjectName("searchButton");
    // addButtons only places this button, so its click needs its own asUserEvent.
    connect(search, &QPushButton::clicked, search, [&sheets] { asUserEvent([&sheets] { sheets.findAvailablePort(); }); });
    addButtons(*sheet.layout, [&sheets] { sheets.okAppPortWindow(); },
               [&sheets] { sheets.cancelAppPortWindow(); }, search);
}

// Here the identity, the field and the handlers come from the grouping object, not from the
// preference sheets.
void SheetViews::makeGroupNameSheet(VYR7100Controller& controller, QWidget& parent)
{
    VYR7kFramoraGrouping& grouping = controller.grouping();
    const Sheet sheet = makeSheet(parent, "groupNamePanel", "Group Name", grouping.groupNamePanel());
    groupName_ = sheet.dialog;
    addField(*sheet.form, "Group name", "groupNameField", grouping.groupNameField());
    addButtons(*sheet.layout, [&grouping] { grouping.okGroupNameDialog(); },
               [&grouping] { grouping.cancelGroupNameDialog(); });
}

} // namespace editor::views
