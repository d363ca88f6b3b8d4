// QNLSpecialActionEditorView: the "SPEC" tab of the button, encoder,
// 4-way, jog and shuttle pages (SpecialEditing.h holds its rules): one
// column of radios (tag 0) whose cell tags are special modes, the modes
// that the page offers (InspectorPageTable.h).
#pragma once

#include "editor/inspector/QNLActionEditorView.h"
#include "editor/inspector/SpecialEditing.h"

#include <span>

namespace editor::ui {
class Matrix;
} // namespace editor::ui

namespace editor::inspector {

class QNLSpecialActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    QNLSpecialActionEditorView(EditorFamily family, std::span<const std::int32_t> modes, QNLActionContainer& container,
                               QWidget* parent = nullptr);

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override { return editing_.actionType(); }

    ui::Matrix* modeRadios() const { return modeRadios_; }

private:
    SpecialEditing editing_;
    ui::Matrix* modeRadios_ = nullptr;
};

} // namespace editor::inspector
