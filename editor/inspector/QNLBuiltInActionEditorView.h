// QNLBuiltInActionEditorView: the "BILT" tab of the control and display
// pages (BuiltInEditing.h holds its rules): the title line and a
// two-column browser of the command library, groups then commands, in
// DejaVu Sans of 10 pixels; separator groups are disabled leaves. A double
// click on a command stores it, reports the edit (actionEdited) and then
// offers the command's name as the control's user name
// (userNameChosen), in that order.
//
// Each editor reads the library itself on every "QNLSelectedKeysetChange";
// it shows a stored command by selecting its group and then its command by
// name, and logs "browser setPath:|group|command failed" when one is gone.
#pragma once

#include "editor/inspector/BuiltInEditing.h"
#include "editor/inspector/QNLActionEditorView.h"

#include <memory>

class QLabel;

namespace editor::ui {
class ColumnBrowser;
}

namespace editor::inspector {

class QNLBuiltInActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    // `titleFontSize`: the inspector's builtInCommandsFontSize, in pixels.
    QNLBuiltInActionEditorView(const BuiltInEditorKind& kind, QNLActionContainer& container, int titleFontSize,
                               QWidget* parent = nullptr);
    ~QNLBuiltInActionEditorView() override;

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override { return editing_.actionType(); }

    const BuiltInEditing& editing() const { return editing_; }
    ui::ColumnBrowser* browser() const { return browser_; }
    QLabel* browserTitle() const { return browserTitle_; }

    // The keyset changed: the library is read again.
    void handleKeysetChange();
    // The browser's double action.
    void browserDoubleClick(int column);

Q_SIGNALS:
    void userNameChosen(const QString& name);

private:
    class Library;
    int selectedColumn() const;

    BuiltInEditing editing_;
    std::unique_ptr<Library> library_;
    QLabel* browserTitle_ = nullptr;
    ui::ColumnBrowser* browser_ = nullptr;
};

// The "BILT" editor of the page of `controlType`; none when the page has
// no built-in commands.
QNLActionEditorView* makeBuiltInEditor(std::int32_t controlType, QNLActionContainer& container, int titleFontSize);

} // namespace editor::inspector
