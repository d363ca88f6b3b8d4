#include "editor/views/SheetViews.h"

#include "editor/app/QNLPreferenceSheets.h"
#include "editor/app/QNLStatusMatrices.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/app/VYR7kFramoraGrouping.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/QtDialogs.h"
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

QDialog* makeSheet(QWidget& parent, const char* name, const void* identity)
{
    auto* sheet = new QDialog(&parent, Qt::Sheet | Qt::Dialog);
    sheet->setObjectName(name);
    ui::QtDialogs::registerWidget(identity, sheet);
    return sheet;
}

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
    row->addStretch();
    auto* cancelButton = new QPushButton("Cancel");
    auto* okButton = new QPushButton("OK");
    okButton->setDefault(true);
    row->addWidget(cancelButton);
    row->addWidget(okButton);
    layout.addLayout(row);
    QObject::connect(okButton, &QPushButton::clicked, okButton, [ok] { asUserEvent(ok); });
    QObject::connect(cancelButton, &QPushButton::clicked, cancelButton, [cancel] { asUserEvent(cancel); });
}

ui::Matrix* addMatrix(QBoxLayout& layout, const QString& name, int tag, QNLMatrix& model, QSize cell,
                      std::function<void(int)> clicked, bool vertical)
{
    auto* matrix = new ui::Matrix;
    matrix->setObjectName(name);
    matrix->setTag(tag);
    const int count = int(model.cells().size());
    matrix->setGrid(vertical ? count : 1, vertical ? 1 : count, cell, QSize(4, 4));
    bindMatrix(*matrix, model, std::move(clicked));
    layout.addWidget(matrix);
    return matrix;
}

} // namespace

SheetViews::SheetViews(VYR7100Controller& controller, QWidget& parent) : QObject(&parent)
{
    makePreferencesSheet(controller, parent);
    makeAppPortSheet(controller, parent);
    makeGroupNameSheet(controller, parent);
}

void SheetViews::makePreferencesSheet(VYR7100Controller& controller, QWidget& parent)
{
    QNLPreferenceSheets& sheets = controller.sheets();
    preferences_ = makeSheet(parent, "preferencePanel", sheets.preferencePanel());
    auto* layout = new QVBoxLayout(preferences_);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (int part = 0; part < 4; ++part)
        addField(*form, part == 0 ? "Surface address" : "", QString("ipAddress%1Field").arg(part),
                 sheets.ipAddressField(part));
    addField(*form, "Port", "ethernetPortField", sheets.ethernetPortField());
    for (int tag : {10, 11, 12})
        if (QNLMatrix* model = controller.statusMatrices().matrixWithTag(tag))
            addMatrix(*layout, QString("statusMatrix%1").arg(tag), tag, *model, kStatusCell,
                      [&controller, tag](int) { controller.handleStatusPrefRadioGroups(tag); }, false);
    addButtons(*layout, [&sheets] { sheets.okPrefsWindow(); }, [&sheets] { sheets.cancelPrefsWindow(); });
}

void SheetViews::makeAppPortSheet(VYR7100Controller& controller, QWidget& parent)
{
    QNLPreferenceSheets& sheets = controller.sheets();
    appPort_ = makeSheet(parent, "appPortPanel", sheets.appPortPanel());
    auto* layout = new QVBoxLayout(appPort_);
    addMatrix(*layout, "appPortMatrix", 0, sheets.appPortMatrix(), kChoiceCell, nullptr, true);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* field = new QNLUpdateOnKeyDownTextField;
    field->appPortChanged = [&sheets] { sheets.appPortChanged(); };
    addField(*form, "Port", "appPortField", sheets.appPortField(), field);
    auto* search = new QPushButton("Find Available Port");
    search->setObjectName("searchButton");
    connect(search, &QPushButton::clicked, search, [&sheets] { asUserEvent([&sheets] { sheets.findAvailablePort(); }); });
    addButtons(*layout, [&sheets] { sheets.okAppPortWindow(); },
               [&sheets] { sheets.cancelAppPortWindow(); }, search);
}

void SheetViews::makeGroupNameSheet(VYR7100Controller& controller, QWidget& parent)
{
    VYR7kFramoraGrouping& grouping = controller.grouping();
    groupName_ = makeSheet(parent, "groupNamePanel", grouping.groupNamePanel());
    auto* layout = new QVBoxLayout(groupName_);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    addField(*form, "Group name", "groupNameField", grouping.groupNameField());
    addButtons(*layout, [&grouping] { grouping.okGroupNameDialog(); },
               [&grouping] { grouping.cancelGroupNameDialog(); });
}

} // namespace editor::views
