/*
 * Lets the user switch a display's emulation on or off and keeps the controls in step with the
 * container's function. For the LCD line, a radio matrix decides whether a function exists and a
 * pop-up supplies its source; the derived class builds it. For the timecode display a single check
 * box decides, and its title follows the selected keyset. In both, updateForNewAction sets the
 * controls from the container and reads a function of another type as off.
 */
#include "editor/inspector/QNLDisplayEmulationActionEditorView.h"

#include "editor/inspector/EmulationEditing.h"
#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/RadioMatrix.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "editor/ui/Matrix.h"
#include "editor/views/QNLWhiteText.h"
#include "platform/log/Log.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

constexpr int kMatrixTag = 5;
constexpr int kSourcePopupTag = 6;
constexpr int kOffCell = 0;
constexpr int kEmulateCell = 1;
constexpr int kTimecodeCheckBoxTag = 1;

// Display sources, item tag = source.
constexpr const char* kSources[] = {"LCD Line 1", "LCD Line 2", "Pot Values"};

} // namespace

QNLDisplayEmulationActionEditorView::QNLDisplayEmulationActionEditorView(QNLActionContainer& container,
                                                                         QWidget* parent)
    : QNLActionEditorView(container, parent)
{
    emulationMatrix_ = makeRadioMatrix(contentView(), kMatrixTag, {{kOffCell, "Off"}, {kEmulateCell, "Emulate"}},
                                       QSize(90, 20));
    connect(emulationMatrix_, &ui::Matrix::activated, this, [this] { handleActionParameterChange(kMatrixTag); });
    contentLayout()->addWidget(emulationMatrix_);
    emulationPopup_ = new ui::PopUpButton(contentView());
    emulationPopup_->setTag(kSourcePopupTag);
    // The index in kSources becomes the item's tag and later the stored source, so reordering the
    // titles would change what existing functions show. "Pot Values" has tag 2.
    for (int source = 0; source < int(std::size(kSources)); ++source)
        emulationPopup_->addItemWithTag(kSources[source], source);
    connect(emulationPopup_, &ui::PopUpButton::tagActivated, this,
            [this] { handleActionParameterChange(kSourcePopupTag); });
    contentLayout()->addWidget(emulationPopup_);
    contentLayout()->addStretch();
    // Starts as off; the container's function is not read until updateForNewAction runs.
    selectRadioCell(*emulationMatrix_, kOffCell);
}

void QNLDisplayEmulationActionEditorView::updateActionWithDataFromSender(int tag)
{
    if (tag == kSourcePopupTag && emulationMatrix_->selectedTag().value_or(kOffCell) == kOffCell)
        selectRadioCell(*emulationMatrix_, kEmulateCell);
    const bool emulate = (tag == kSourcePopupTag || tag == kMatrixTag)
        && emulationMatrix_->selectedTag().value_or(kOffCell) == kEmulateCell;
    // The off cell, or a tag of neither control, stores null and so removes the function.
    action().setAction(emulate ? makeCustomEmulationDisplayAction() : nullptr);
}

// Both the class and the type code must match for the function to be shown. One with source 2
// selects "Pot Values" and the emulate cell; anything else resets the pop-up to source 0 and the
// matrix to off.
void QNLDisplayEmulationActionEditorView::updateForNewAction()
{
    const auto* function = action().actionAs<QNLDisplayEmulationAction>();
    const bool shown = function && function->actionType() == actionType();
    const QSignalBlocker quiet(emulationPopup_);
    emulationPopup_->selectItemWithTag(shown ? function->displaySource() : 0);
    selectRadioCell(*emulationMatrix_, shown ? kEmulateCell : kOffCell);
}

std::unique_ptr<QNLAction> QNLDisplayEmulationActionEditorView::makeCustomEmulationDisplayAction() const
{
    platform::log::error("Override [QNLDisplayEmulationActionEditorView makeCustomEmulationDisplayAction]");
    return nullptr;
}

std::int32_t QNLLCDDisplayEmulationActionEditorView::actionType() const
{
    return action_type::kLCDDisplayEmulation;
}

std::unique_ptr<QNLAction> QNLLCDDisplayEmulationActionEditorView::makeCustomEmulationDisplayAction() const
{
    return std::make_unique<QNLLCDDisplayEmulationAction>(nullptr, emulationPopup()->selectedItemTag().value_or(0));
}

QNLTimecodeDisplayEmulationActionEditorView::QNLTimecodeDisplayEmulationActionEditorView(
    QNLActionContainer& container, QWidget* parent)
    : QNLActionEditorView(container, parent)
{
    emulationCheckBox_ = new views::QNLWhiteTextButton(contentView());
    // The toggled signal also fires when code changes the box, not only on a click, so code that
    // merely shows a state has to block signals first.
    connect(emulationCheckBox_, &QCheckBox::toggled, this,
            [this] { handleActionParameterChange(kTimecodeCheckBoxTag); });
    contentLayout()->addWidget(emulationCheckBox_);
    contentLayout()->addStretch();
    // Gives the box its title and state at once. During construction the call resolves to this
    // class's own override.
    updateForNewAction();
}

void QNLTimecodeDisplayEmulationActionEditorView::updateActionWithDataFromSender(int tag)
{
    // A function is built only for this check box's tag with the box checked; any other case
    // removes the function.
    const bool on = tag == kTimecodeCheckBoxTag && emulationCheckBox_->isChecked();
    action().setAction(on ? std::make_unique<QNLTimecodeDisplayEmulationAction>(nullptr) : nullptr);
}

void QNLTimecodeDisplayEmulationActionEditorView::updateForNewAction()
{
    const QNLModelData* model = QNLModelData::defaultModelData();
    const QNLKeyset* keyset = model ? model->selectedKeyset() : nullptr;
    // The title is rebuilt on each update because the selected keyset may have changed. With no
    // model or no selected keyset, mode 0 is used.
    emulationCheckBox_->setText(QString::fromStdString(timecodeEmulationTitle(keyset ? keyset->emulationMode() : 0)));
    emulationCheckBox_->awakeFromLayout();
    // Without the blocker, a changed check state would come back through toggled as a user edit,
    // replacing or removing the function that is only being shown.
    const QSignalBlocker quiet(emulationCheckBox_);
    emulationCheckBox_->setChecked(action().actionType() == actionType());
}

std::int32_t QNLTimecodeDisplayEmulationActionEditorView::actionType() const
{
    return action_type::kTimecodeDisplayEmulation;
}

} // namespace editor::inspector
