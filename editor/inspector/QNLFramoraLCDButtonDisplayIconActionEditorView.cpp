/*
 * Edits a display's icon function through a check box and a pop-up matrix, both working on the
 * index in romIcon_. A click in the matrix runs handleIconChoice(), which stores the function and
 * emits actionEdited() itself, while the check box goes through updateActionWithDataFromSender().
 * updateForNewAction() works the other way, from the container's function to romIcon_ and the
 * widgets.
 */
#include "editor/inspector/QNLFramoraLCDButtonDisplayIconActionEditorView.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/RadioMatrix.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/TaggedControls.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

constexpr int kMatrixRows = 5;
constexpr int kMatrixColumns = 8;
// 5 x 8 = 40 cells must match the number of icons exactly; a changed icon count stops the build
// here until the grid is adapted.
static_assert(kMatrixRows * kMatrixColumns == ui::kRomIconCount);

ui::Matrix* iconMatrix()
{
    auto* matrix = new ui::Matrix;
    matrix->setMode(ui::Matrix::Mode::Radio);
    matrix->setGrid(kMatrixRows, kMatrixColumns, QNLFramoraLCDButtonDisplayIconActionEditorView::kShownIconSize,
                    QSize(2, 2));
    std::vector<ui::MatrixCell> cells;
    for (int icon = 0; icon < ui::kRomIconCount; ++icon) {
        ui::MatrixCell cell;
        // The tag is the icon index itself, so the selected tag can be stored in romIcon_
        // unchanged.
        cell.tag = icon;
        cell.image = ui::romIconPictureName(ui::RomIconPicture::Popup, icon);
        cells.push_back(cell);
    }
    matrix->setCells(std::move(cells));
    return matrix;
}

} // namespace

QNLFramoraLCDButtonDisplayIconActionEditorView::QNLFramoraLCDButtonDisplayIconActionEditorView(
    QNLActionContainer& container, QWidget* parent)
    : QNLActionEditorView(container, parent)
{
    // The pictures are fetched once here, and setPopupIcon() then only picks from the array.
    for (int icon = 0; icon < ui::kRomIconCount; ++icon)
        popupIcons_[std::size_t(icon)] = ui::ImageStore::image(ui::romIconPictureName(ui::RomIconPicture::Popup, icon));

    displayItCheckBox_ = addCheckBox("Display Icon", kDisplayItCheckBoxTag);

    iconPopup_ = new ui::MenuViewButton(contentView());
    iconPopup_->setFixedSize(kPopupSize);
    iconPopup_->setIconSize(kShownIconSize);
    iconPopup_->menu()->actions().value(0)->setText("icon menu");
    iconMatrixView_ = iconMatrix();
    iconPopup_->setMenuView(iconMatrixView_);
    connect(iconMatrixView_, &ui::Matrix::activated, this, [this] { handleIconChoice(); });
    contentLayout()->addWidget(iconPopup_);
    contentLayout()->addStretch();
    // Matches the initial romIcon_ of 0, so checking the box before any choice stores the icon
    // that is shown.
    setPopupIcon(0);
}

void QNLFramoraLCDButtonDisplayIconActionEditorView::handleIconChoice()
{
    iconPopup_->closeMenu();
    {
        const QSignalBlocker quiet(displayItCheckBox_);
        displayItCheckBox_->setChecked(true);
    }
    // romIcon_ has to be set before makeCustomIconDisplayAction() reads it below. If the matrix
    // has no selected cell, the previous icon stays.
    romIcon_ = iconMatrixView_->selectedTag().value_or(romIcon_);
    setPopupIcon(romIcon_);
    action().setAction(makeCustomIconDisplayAction());
    // Emitted last, so that a receiver finds the new function already in the container.
    Q_EMIT actionEdited();
}

void QNLFramoraLCDButtonDisplayIconActionEditorView::setPopupIcon(std::int32_t icon)
{
    // The index can come unchecked from a stored function, so 40 or -1 must not reach the array;
    // the button is then left without an icon. The null test below also covers a picture that
    // could not be loaded, which must not be scaled.
    const bool known = icon >= 0 && icon < ui::kRomIconCount;
    const QPixmap picture = known ? popupIcons_[std::size_t(icon)] : QPixmap();
    iconPopup_->setIcon(picture.isNull() ? QIcon() : QIcon(picture.scaled(kShownIconSize)));
}

std::unique_ptr<QNLAction> QNLFramoraLCDButtonDisplayIconActionEditorView::makeCustomIconDisplayAction() const
{
    return std::make_unique<QNLFramoraLCDButtonDisplayIconAction>(nullptr, romIcon_);
}

void QNLFramoraLCDButtonDisplayIconActionEditorView::updateActionWithDataFromSender(int tag)
{
    action().setAction(tag == kDisplayItCheckBoxTag && displayItCheckBox_->isChecked() ? makeCustomIconDisplayAction()
                                                                                       : nullptr);
}

void QNLFramoraLCDButtonDisplayIconActionEditorView::updateForNewAction()
{
    const auto* function = action().actionAs<QNLFramoraLCDButtonDisplayIconAction>();
    const QSignalBlocker quiet(displayItCheckBox_);
    // romIcon_ and the pop-up are left alone here. If icon 7 was shown and a text function
    // replaced it, the box clears, the pop-up still shows 7, and checking the box stores 7.
    if (!function || action().actionType() != actionType()) {
        displayItCheckBox_->setChecked(false);
        return;
    }
    romIcon_ = function->romIcon();
    displayItCheckBox_->setChecked(true);
    setPopupIcon(romIcon_);
    // Keeps the matrix in step with the function, so the menu opens with the stored icon selected.
    selectRadioCell(*iconMatrixView_, romIcon_);
}

std::int32_t QNLFramoraLCDButtonDisplayIconActionEditorView::actionType() const
{
    return action_type::kFramoraLCDButtonDisplayIcon;
}

void QNLFramoraLCDButtonDisplayIconActionEditorView::showEvent(QShowEvent* event)
{
    QNLActionEditorView::showEvent(event);
    updateForNewAction();
}

} // namespace editor::inspector
