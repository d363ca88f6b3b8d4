/*
 * Translates between a few name-list controls and the display function in the container. A
 * control's change arrives as a tag, and the function is built anew from the current state of the
 * controls through the virtual creation hook, or removed by storing null. In the other direction
 * updateForNewAction compares the container's type code with the editor's own and sets the
 * controls to match. Derived editors take their own tags first and leave the rest to the base,
 * whose check box they share.
 */
#include "editor/inspector/QNLDisplayControlNameActionEditorView.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/RadioMatrix.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/TaggedControls.h"
#include "platform/log/Log.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

// Serves both as the tag of the "None" item and as the value used when a pop-up has no selected
// item.
constexpr int kNoGroupTag = QNLSpanloDisplayEncoderNameAction::kNoGroup;

// Falls back to the number as text when there is no server or the server has no name for the
// group, so group 30 then appears as "30". The name is converted with its explicit length and
// needs no terminator.
QString dataGroupName(std::int32_t group)
{
    const QNL_Constant_Server* server = QNL_Constant_Server::defaultConstantServer();
    const OptionalName name = server ? server->dataModelGroupNameForGroup(group) : std::nullopt;
    return name ? QString::fromUtf8(name->data(), qsizetype(name->size())) : QString::number(group);
}

} // namespace

// The check box is added here, before a derived constructor runs, so it stands above whatever that
// constructor adds to the column.
QNLDisplayControlNameActionEditorView::QNLDisplayControlNameActionEditorView(const QString& checkBoxTitle,
                                                                             QNLActionContainer& container,
                                                                             QWidget* parent)
    : QNLActionEditorView(container, parent)
{
    encoderNamesCheckBox_ = addCheckBox(checkBoxTitle, kNamesCheckBoxTag);
}

std::unique_ptr<QNLAction> QNLDisplayControlNameActionEditorView::makeCustomEncoderNameDisplayAction() const
{
    platform::log::error("Override [QNLDisplayControlNameActionEditorView makeCustomEncoderDisplayAction]");
    return nullptr;
}

// Every tag except the check box's removes the function, just as a cleared box does. A derived
// editor with more controls must therefore handle their tags before it calls this.
void QNLDisplayControlNameActionEditorView::updateActionWithDataFromSender(int tag)
{
    action().setAction(tag == kNamesCheckBoxTag && encoderNamesCheckBox_->isChecked()
                           ? makeCustomEncoderNameDisplayAction()
                           : nullptr);
}

// The box is checked only if the container's type code equals this editor's, so a function that
// belongs to another tab shows as off here.
void QNLDisplayControlNameActionEditorView::updateForNewAction()
{
    const QSignalBlocker quiet(encoderNamesCheckBox_);
    encoderNamesCheckBox_->setChecked(action().actionType() == actionType());
}

// For controls below the check box, whose use implies that the names are on. The box is set first
// so that it agrees with the function stored next.
void QNLDisplayControlNameActionEditorView::checkAndStoreNewFunction()
{
    {
        // Setting the box from code would emit its signals. The inner block ends the silence
        // before the container is changed.
        const QSignalBlocker quiet(encoderNamesCheckBox_);
        encoderNamesCheckBox_->setChecked(true);
    }
    action().setAction(makeCustomEncoderNameDisplayAction());
}

QNLLCDDisplayEncoderNameActionEditorView::QNLLCDDisplayEncoderNameActionEditorView(QNLActionContainer& container,
                                                                                   QWidget* parent)
    : QNLDisplayControlNameActionEditorView("Show Encoder Names", container, parent)
{
    // The stretch keeps the controls at the top of the column. It is added by each derived
    // constructor, not the base, because it must follow the last control.
    contentLayout()->addStretch();
}

std::int32_t QNLLCDDisplayEncoderNameActionEditorView::actionType() const
{
    return action_type::kLCDDisplayEncoderName;
}

std::unique_ptr<QNLAction> QNLLCDDisplayEncoderNameActionEditorView::makeCustomEncoderNameDisplayAction() const
{
    return std::make_unique<QNLLCDDisplayEncoderNameAction>();
}

QNLLCDDisplayButtonNameActionEditorView::QNLLCDDisplayButtonNameActionEditorView(QNLActionContainer& container,
                                                                                 QWidget* parent)
    : QNLDisplayControlNameActionEditorView("Show Button Names", container, parent)
{
    contentLayout()->addStretch();
}

std::int32_t QNLLCDDisplayButtonNameActionEditorView::actionType() const
{
    return action_type::kLCDDisplayButtonName;
}

// The creation hook is shared by encoder and button lists despite its name; here it makes the
// function for button names.
std::unique_ptr<QNLAction> QNLLCDDisplayButtonNameActionEditorView::makeCustomEncoderNameDisplayAction() const
{
    return std::make_unique<QNLLCDDisplayButtonNameAction>();
}

// Each pop-up gets seven items: "None" and groups 30 to 35. Group names are looked up once, here,
// so a name that changes later is not picked up by an existing editor.
QNLSpanloLCDDisplayEncoderNameActionEditorView::QNLSpanloLCDDisplayEncoderNameActionEditorView(
    QNLActionContainer& container, QWidget* parent)
    : QNLDisplayControlNameActionEditorView("Show Encoder Names", container, parent)
{
    auto* lines = new QWidget(contentView());
    auto* form = new QFormLayout(lines);
    form->setContentsMargins(0, 0, 0, 0);
    for (std::size_t line = 0; line < linePopups_.size(); ++line) {
        auto* popup = new ui::PopUpButton(lines);
        const int tag = kLinePopupTags[line];
        popup->setTag(tag);
        popup->addItemWithTag("None", kNoGroupTag);
        for (std::int32_t group = kFirstLineGroup; group <= kLastLineGroup; ++group)
            popup->addItemWithTag(dataGroupName(group), group);
        // The tag is captured by value because the loop's variable is gone by the time the user
        // picks an item.
        connect(popup, &ui::PopUpButton::tagActivated, this, [this, tag] { handleActionParameterChange(tag); });
        form->addRow(QString("Line %1").arg(line + 1), popup);
        linePopups_[line] = popup;
    }
    contentLayout()->addWidget(lines);
    contentLayout()->addStretch();
}

// Only the pop-up that changed decides the outcome. Tag 6 reads the second pop-up: picking group
// 31 there checks the box if needed and stores a function built from all three lines.
void QNLSpanloLCDDisplayEncoderNameActionEditorView::updateActionWithDataFromSender(int tag)
{
    for (std::size_t line = 0; line < linePopups_.size(); ++line) {
        if (tag != kLinePopupTags[line])
            continue;
        // "None" alone does not switch the names on.
        if (linePopups_[line]->selectedItemTag().value_or(kNoGroupTag) != kNoGroupTag
            || encoderNamesCheckBox()->isChecked())
            checkAndStoreNewFunction();
        else
            action().setAction(nullptr);
        return;
    }
    // Reached for tags that belong to no pop-up, such as the check box's tag 4.
    QNLDisplayControlNameActionEditorView::updateActionWithDataFromSender(tag);
}

// When the container holds no function of this type, the pop-ups keep their last choices. Checking
// the box again then builds a function from those choices.
void QNLSpanloLCDDisplayEncoderNameActionEditorView::updateForNewAction()
{
    QNLDisplayControlNameActionEditorView::updateForNewAction();
    const auto* function = action().actionAs<QNLSpanloDisplayEncoderNameAction>();
    if (!function || action().actionType() != actionType())
        return;
    for (std::size_t line = 0; line < linePopups_.size(); ++line)
        linePopups_[line]->selectItemWithTag(function->encoderGroupAtIndex(std::int32_t(line)));
}

std::int32_t QNLSpanloLCDDisplayEncoderNameActionEditorView::actionType() const
{
    return action_type::kSpanloDisplayEncoderName;
}

// The groups are passed in line order. Choosing group 30, "None" and group 35 gives 30, -1 and 35.
std::unique_ptr<QNLAction> QNLSpanloLCDDisplayEncoderNameActionEditorView::makeCustomEncoderNameDisplayAction() const
{
    std::array<std::int32_t, 3> groups {};
    for (std::size_t line = 0; line < linePopups_.size(); ++line)
        groups[line] = linePopups_[line]->selectedItemTag().value_or(kNoGroupTag);
    return std::make_unique<QNLSpanloDisplayEncoderNameAction>(nullptr, groups[0], groups[1], groups[2]);
}

QNLFramoraLCDDisplayButtonNameActionEditorView::QNLFramoraLCDDisplayButtonNameActionEditorView(
    QNLActionContainer& container, QWidget* parent)
    : QNLDisplayControlNameActionEditorView("Show Button Names", container, parent)
{
    modeRadioGroup_ = makeRadioMatrix(contentView(), kModeRadioGroupTag,
                                      {{QNLFramoraLCDDisplayButtonNameAction::kParameterNames, "Parameter Names"},
                                       {QNLFramoraLCDDisplayButtonNameAction::kFKeyAndParameter, "F Key and Parameter"}},
                                      QSize(200, 20), RadioLayout::Column);
    // A cell is selected from the start, so checking the box before touching the radio group
    // already has a mode to store.
    selectRadioCell(*modeRadioGroup_, QNLFramoraLCDDisplayButtonNameAction::kParameterNames);
    connect(modeRadioGroup_, &ui::Matrix::activated, this, [this] { handleActionParameterChange(kModeRadioGroupTag); });
    contentLayout()->addWidget(modeRadioGroup_);
    contentLayout()->addStretch();
}

// Any use of the radio group switches the names on, even if the box was clear, since both cells
// are real modes and neither means off.
void QNLFramoraLCDDisplayButtonNameActionEditorView::updateActionWithDataFromSender(int tag)
{
    if (tag == kModeRadioGroupTag)
        checkAndStoreNewFunction();
    else
        QNLDisplayControlNameActionEditorView::updateActionWithDataFromSender(tag);
}

// The mode is taken over only from a function of this type; otherwise the radio group keeps its
// cell, and the next function built uses it.
void QNLFramoraLCDDisplayButtonNameActionEditorView::updateForNewAction()
{
    QNLDisplayControlNameActionEditorView::updateForNewAction();
    const auto* function = action().actionAs<QNLFramoraLCDDisplayButtonNameAction>();
    if (function && action().actionType() == actionType())
        selectRadioCell(*modeRadioGroup_, function->lcdDisplayMode());
}

std::int32_t QNLFramoraLCDDisplayButtonNameActionEditorView::actionType() const
{
    return action_type::kFramoraLCDDisplayButtonName;
}

std::unique_ptr<QNLAction> QNLFramoraLCDDisplayButtonNameActionEditorView::makeCustomEncoderNameDisplayAction() const
{
    // With no cell selected, the mode falls back to parameter names.
    return std::make_unique<QNLFramoraLCDDisplayButtonNameAction>(
        nullptr, modeRadioGroup_->selectedTag().value_or(QNLFramoraLCDDisplayButtonNameAction::kParameterNames));
}

void QNLDisplayControlNameActionEditorView::showEvent(QShowEvent* event)
{
    QNLActionEditorView::showEvent(event);
    // The call is virtual, so a derived editor's pop-ups or radio group are brought up to date
    // along with the check box.
    updateForNewAction();
}

} // namespace editor::inspector
