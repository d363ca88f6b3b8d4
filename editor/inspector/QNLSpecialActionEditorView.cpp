/*
 * Shows one column of radios, one for each special mode the page offers, and leaves the changes to
 * the action to SpecialEditing. Activating a radio enters the base class through
 * handleActionParameterChange; updateActionWithDataFromSender reads the selected tag and hands it
 * to modeChosen. In the other direction, updateForNewAction asks for shownMode and turns on the
 * matching cell.
 */
#include "editor/inspector/QNLSpecialActionEditorView.h"

#include "editor/model/QNL_Constant_Server.h"
#include "editor/inspector/RadioMatrix.h"
#include "editor/ui/Matrix.h"

#include <QVBoxLayout>

namespace editor::inspector {

namespace {

constexpr int kModeRadiosTag = 0;

QString modeTitle(std::int32_t mode)
{
    const QNL_Constant_Server* server = QNL_Constant_Server::defaultConstantServer();
    // A mode without a descriptor, or a missing server, is titled with its number, so its radio
    // still has a label.
    const OptionalName name = server ? server->specialModeDescriptor(mode) : std::nullopt;
    return name ? QString::fromUtf8(name->data(), qsizetype(name->size())) : QString::number(mode);
}

} // namespace

QNLSpecialActionEditorView::QNLSpecialActionEditorView(EditorFamily family, std::span<const std::int32_t> modes,
                                                       QNLActionContainer& container, QWidget* parent)
    : QNLActionEditorView(container, parent), editing_(family, container)
{
    QWidget* content = contentView();
    QVBoxLayout* layout = contentLayout();
    std::vector<RadioCell> cells;
    // The cell tag is the mode itself, so no table is needed to get from a radio back to its mode.
    for (std::int32_t mode : modes)
        cells.push_back({mode, modeTitle(mode)});
    modeRadios_ = makeRadioMatrix(content, kModeRadiosTag, cells, QSize(200, 20), RadioLayout::Column);
    connect(modeRadios_, &ui::Matrix::activated, this, [this] { handleActionParameterChange(kModeRadiosTag); });
    layout->addWidget(modeRadios_);
    layout->addStretch();
    // Must follow the creation of modeRadios_, which it dereferences.
    updateForNewAction();
}

void QNLSpecialActionEditorView::updateActionWithDataFromSender(int tag)
{
    if (tag != kModeRadiosTag)
        return;
    // No selected cell counts as 0, the mode that removes the action.
    editing_.modeChosen(modeRadios_->selectedTag().value_or(0));
}

void QNLSpecialActionEditorView::updateForNewAction()
{
    selectRadioCell(*modeRadios_, editing_.shownMode());
}

} // namespace editor::inspector
