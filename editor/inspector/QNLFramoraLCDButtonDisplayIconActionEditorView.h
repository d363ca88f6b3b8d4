// QNLFramoraLCDButtonDisplayIconActionEditorView: the "ICON" tab of the
// panel's LCD buttons, which show one of the 40 icons stored in the panel.
// A check box (tag 2) switches the icon on and off; the icon pop-up, an
// 88 x 64 button showing the chosen icon at 64 x 48, opens a menu whose one
// item is the 8 x 5 matrix of all icons (cell tag = icon index 0-39).
//
// Choosing an icon checks the box, shows the icon and stores a new function
// at once (actionEdited, as any edit). Unchecking deletes the function but
// the pop-up keeps the last icon, which checking the box again stores.
#pragma once

#include "editor/inspector/QNLActionEditorView.h"
#include "editor/ui/RomIconNames.h"

#include <QPixmap>

#include <array>
#include <memory>

class QCheckBox;

namespace editor {
class QNLAction;
} // namespace editor

namespace editor::ui {
class Matrix;
class MenuViewButton;
} // namespace editor::ui

namespace editor::inspector {

class QNLFramoraLCDButtonDisplayIconActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    static constexpr int kDisplayItCheckBoxTag = 2;
    static constexpr QSize kPopupSize {88, 64};
    static constexpr QSize kShownIconSize {64, 48};

    explicit QNLFramoraLCDButtonDisplayIconActionEditorView(QNLActionContainer& container,
                                                            QWidget* parent = nullptr);

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override;

    // A click on an icon of the matrix.
    void handleIconChoice();
    // The pop-up shows icon `icon` (an index outside 0-39 shows none).
    void setPopupIcon(std::int32_t icon);
    std::unique_ptr<QNLAction> makeCustomIconDisplayAction() const;

    std::int32_t romIcon() const { return romIcon_; }
    void setRomIcon(std::int32_t icon) { romIcon_ = icon; }

    QCheckBox* displayItCheckBox() const { return displayItCheckBox_; }
    ui::MenuViewButton* iconPopup() const { return iconPopup_; }
    ui::Matrix* iconMatrixView() const { return iconMatrixView_; }

protected:
    // Showing the editor's tab shows the container's function again: another
    // tab may have replaced it since.
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* displayItCheckBox_ = nullptr;
    ui::MenuViewButton* iconPopup_ = nullptr;
    ui::Matrix* iconMatrixView_ = nullptr;
    std::int32_t romIcon_ = 0;
    std::array<QPixmap, ui::kRomIconCount> popupIcons_;
};

} // namespace editor::inspector
