/*
 * Answers the program's dialog requests with Qt widgets, finding windows and sheets through one
 * shared map from identity to widget. Alerts, panels and modal runs block in exec() and return the
 * answer; a sheet returns at once and reports through its completion. endSheet and the dialog's
 * own rejection both pass through finishSheet, which drops the sheet's entry before calling out.
 * Modal runs form a stack, so stopModal reaches the innermost one.
 */
#include "editor/ui/QtDialogs.h"

#include "platform/log/Log.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace editor::ui {

namespace {

// A destroyed widget leaves its key behind with a null pointer, so a lookup then gives null just
// as for an unknown identity.
std::map<const void*, QPointer<QWidget>>& identities()
{
    static std::map<const void*, QPointer<QWidget>> map;
    return map;
}

QString nameFilter(const std::vector<std::string>& types)
{
    if (types.empty())
        return {};
    // Several types make one filter: "syx" and "mid" become "*.syx *.mid".
    QStringList patterns;
    for (const std::string& type : types)
        patterns << QStringLiteral("*.") + QString::fromStdString(type);
    return patterns.join(QLatin1Char(' '));
}

std::optional<std::string> runPanel(QFileDialog& panel)
{
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setWindowModality(Qt::ApplicationModal);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().first().toStdString();
}

} // namespace

void QtDialogs::registerWidget(const void* identity, QWidget* widget)
{
    if (widget)
        identities()[identity] = widget;
    else
        identities().erase(identity);
}

QWidget* QtDialogs::widgetForIdentity(const void* identity)
{
    auto found = identities().find(identity);
    return found == identities().end() ? nullptr : found->second.data();
}

int QtDialogs::runAlert(const platform::app::AlertRequest& request)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(QString::fromStdString(request.message));
    box.setInformativeText(QString::fromStdString(request.informativeText));
    // An empty request still gets one button, which front() below relies on.
    std::vector<std::string> titles = request.buttons.empty() ? std::vector<std::string> {"OK"} : request.buttons;
    std::vector<QPushButton*> buttons;
    for (const std::string& title : titles)
        buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    box.setDefaultButton(buttons.front());
    box.exec();
    // The answer is the button's position in the request, found by pointer because exec() gives no
    // such index for added buttons; with no match it is 0, the same as the first button.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    return 0;
}

std::optional<std::string> QtDialogs::runOpenPanel(const platform::app::OpenPanelRequest& request)
{
    QFileDialog panel;
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    if (QString filter = nameFilter(request.allowedTypes); !filter.isEmpty())
        panel.setNameFilter(filter);
    return runPanel(panel);
}

std::optional<std::string> QtDialogs::runSavePanel(const platform::app::SavePanelRequest& request)
{
    QFileDialog panel;
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    if (QString filter = nameFilter(request.allowedTypes); !filter.isEmpty())
        panel.setNameFilter(filter);
    if (!request.allowedTypes.empty())
        panel.setDefaultSuffix(QString::fromStdString(request.allowedTypes.front()));
    panel.selectFile(QString::fromStdString(request.proposedName));
    return runPanel(panel);
}

void QtDialogs::beginSheet(const void* sheet, const void* window, SheetCompletion completion)
{
    auto* dialog = qobject_cast<QDialog*>(widgetForIdentity(sheet));
    if (!dialog) {
        platform::log::error("editor: a sheet without its dialog is not shown");
        return;
    }
    // A sheet still up keeps its first completion; the new one is dropped uncalled.
    if (sheets_.count(sheet))
        return;
    // Passing the flags keeps the dialog a window of its own; setParent() without them would embed
    // it in the parent. Reparenting also hides it, so show() has to come after.
    if (QWidget* parent = widgetForIdentity(window))
        dialog->setParent(parent, dialog->windowFlags() | Qt::Sheet | Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    sheets_[sheet] = Sheet {dialog, window, std::move(completion)};
    // Escape or the window's close: as Cancel.
    QObject::connect(dialog, &QDialog::rejected, dialog, [this, sheet] { finishSheet(sheet, 0); },
                     Qt::SingleShotConnection);
    dialog->show();
    dialog->raise();
}

void QtDialogs::endSheet(const void* sheet, int returnCode) { finishSheet(sheet, returnCode); }

void QtDialogs::finishSheet(const void* sheet, int returnCode)
{
    auto found = sheets_.find(sheet);
    if (found == sheets_.end())
        return;
    // The entry leaves the map before the completion runs, so the completion can begin the same
    // sheet again and a second end finds nothing.
    Sheet ended = std::move(found->second);
    sheets_.erase(found);
    if (ended.dialog) {
        // After an end by endSheet the single-shot connection has not fired; left in place, one
        // more would pile up with each showing.
        QObject::disconnect(ended.dialog, &QDialog::rejected, ended.dialog, nullptr);
        ended.dialog->hide();
    }
    if (ended.completion)
        ended.completion(returnCode);
}

QDialog* QtDialogs::sheetOfWindow(const void* window) const
{
    for (const auto& [identity, sheet] : sheets_)
        if (sheet.window == window)
            return sheet.dialog.data();
    return nullptr;
}

int QtDialogs::runModal(const void* window)
{
    auto* dialog = qobject_cast<QDialog*>(widgetForIdentity(window));
    if (!dialog) {
        platform::log::error("editor: a modal run without its dialog is not shown");
        return kAbortResponse;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    modalRuns_.push_back(dialog);
    const int code = dialog->exec();
    modalRuns_.pop_back();
    return code;
}

void QtDialogs::stopModal(int returnCode)
{
    // done() makes the innermost exec() return this code; with no run, or its dialog gone, nothing
    // happens.
    if (!modalRuns_.empty() && modalRuns_.back())
        modalRuns_.back()->done(returnCode);
}

void QtDialogs::beep()
{
    ++beeps_;
    QApplication::beep();
}

} // namespace editor::ui
