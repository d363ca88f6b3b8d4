/*
 * Shows and edits the emulation of a control as a view over EmulationEditing, which holds the
 * state. A user's change arrives at updateActionWithDataFromSender() with a widget's tag, the
 * widget's value goes to the matching method of editing_, and showElements() then rewrites the
 * widgets from editing_.elements(). updateForNewAction() ends in the same redraw after reloading
 * from the container. The group, name and number widgets are missing for the jog, so code that
 * touches them must first rule out null pointers. makeEmulationEditor() chooses the editor for a
 * page.
 */
#include "editor/inspector/QNLEmulationActionEditorView.h"

#include "editor/inspector/QNLActionContainer.h"
#include "editor/inspector/QNLDisplayEmulationActionEditorView.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/TextEntry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

// These tags link a widget to its case in updateActionWithDataFromSender(), so they must stay
// distinct.
constexpr int kCheckBoxTag = 0;
constexpr int kGroupPopupTag = 1;
constexpr int kControlPopupTag = 2;
constexpr int kNumberFieldTag = 3;
constexpr int kStepperTag = 4;
constexpr int kStepperMaximum = 128;

// Without a name the index stands in: group 5 appears as "5" when there is no constant server or
// it knows no such group.
QString nameText(OptionalName name, std::int32_t fallback)
{
    return name ? QString::fromUtf8(name->data(), qsizetype(name->size())) : QString::number(fallback);
}

// The number a field's text starts with, as a text field's integer value
// reads it: 0 when it starts with none.
std::int64_t leadingInteger(const QString& text)
{
    // At most 18 digits are captured, which always fit 64 bits, so toLongLong() cannot overflow. "
    // 12abc" gives 12, "-3" gives -3 and "abc" gives 0; digits after the eighteenth are ignored.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d{1,18})"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Every kind but Button takes the encoder names, so the fader's groups are named from them too.
OptionalName groupName(EmulationKind kind, std::int32_t group)
{
    const QNL_Constant_Server* names = QNL_Constant_Server::defaultConstantServer();
    if (!names)
        return std::nullopt;
    return kind == EmulationKind::Button ? names->buttonEmulationGroupName(group)
                                         : names->encoderEmulationGroupName(group);
}

} // namespace

QNLEmulationActionEditorView::QNLEmulationActionEditorView(EmulationKind kind, QNLActionContainer& container,
                                                           QWidget* parent)
    : QNLActionEditorView(container, parent), editing_(kind, container)
{
    emulationCheckBox_ = new ui::CheckBox("Emulation", contentView());
    emulationCheckBox_->setTag(kCheckBoxTag);
    connect(emulationCheckBox_, &QCheckBox::toggled, this, [this] { handleActionParameterChange(kCheckBoxTag); });
    contentLayout()->addWidget(emulationCheckBox_);
    // For the jog the pointers of these elements stay null, which showElements() uses to stop
    // after the check box.
    if (kind != EmulationKind::Jog)
        buildGroupElements();
    contentLayout()->addStretch();
    // Must come after the widgets are built, because showElements() uses the check box without a
    // test. Called from a constructor, it runs this class's version even if a subclass overrides
    // it.
    updateForNewAction();
}

void QNLEmulationActionEditorView::buildGroupElements()
{
    QWidget* content = contentView();
    const EmulationKind kind = editing_.kind();
    emulatedGroupPopup_ = new ui::PopUpButton(content);
    emulatedGroupPopup_->setTag(kGroupPopupTag);
    // The group number is the item's tag, so selectedItemTag() can go to groupChosen() without a
    // lookup by title.
    for (std::int32_t group = 0; group < emulationGroupCount(kind); ++group)
        emulatedGroupPopup_->addItemWithTag(nameText(groupName(kind, group), group), group);
    connect(emulatedGroupPopup_, &ui::PopUpButton::tagActivated, this,
            [this] { handleActionParameterChange(kGroupPopupTag); });
    contentLayout()->addWidget(emulatedGroupPopup_);

    controlNameEnabler_ = new QWidget(content);
    auto* nameRow = new QHBoxLayout(controlNameEnabler_);
    nameRow->setContentsMargins(0, 0, 0, 0);
    emulatedControlPopUp_ = new ui::PopUpButton(controlNameEnabler_);
    emulatedControlPopUp_->setTag(kControlPopupTag);
    connect(emulatedControlPopUp_, &ui::PopUpButton::tagActivated, this,
            [this] { handleActionParameterChange(kControlPopupTag); });
    nameRow->addWidget(emulatedControlPopUp_);
    contentLayout()->addWidget(controlNameEnabler_);

    controlNumberEnabler_ = new QWidget(content);
    auto* numberRow = new QHBoxLayout(controlNumberEnabler_);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->addWidget(new QLabel("Channel", controlNumberEnabler_));
    emulatedControlNumberField_ = new ui::TextField(controlNumberEnabler_);
    emulatedControlNumberField_->setTag(kNumberFieldTag);
    emulatedControlNumberField_->setFixedWidth(48);
    ui::onTextEntered(*emulatedControlNumberField_, *this, [this] { handleActionParameterChange(kNumberFieldTag); });
    emulatedControlNumberStepper_ = new ui::Stepper(controlNumberEnabler_);
    emulatedControlNumberStepper_->setTag(kStepperTag);
    emulatedControlNumberStepper_->setRange(0, kStepperMaximum);
    connect(emulatedControlNumberStepper_, &QSpinBox::valueChanged, this,
            [this] { handleActionParameterChange(kStepperTag); });
    numberRow->addWidget(emulatedControlNumberField_);
    numberRow->addWidget(emulatedControlNumberStepper_);
    numberRow->addStretch();
    contentLayout()->addWidget(controlNumberEnabler_);

    // The menus of names: groups 0 to 19 of the button editor, in order.
    if (kind != EmulationKind::Button)
        return;
    // The last group gets no menu, which leaves menuList_ one entry shorter than the group pop-up.
    // The bounds test in showElements() relies on this to skip that group.
    const QNL_Constant_Server* names = QNL_Constant_Server::defaultConstantServer();
    for (std::int32_t group = 0; group < emulationGroupCount(kind) - 1; ++group) {
        std::vector<MenuItem>& menu = menuList_.emplace_back();
        // The server is tested inside the loop so that each group still gets its menu, if an empty
        // one, and the indexes stay aligned. The first missing name ends a menu: names for 0, 1
        // and 2 but not 3 give three items.
        for (std::int32_t control = 0; names; ++control) {
            const OptionalName name = names->buttonEmulationControlNameControl(group, control);
            if (!name)
                break;
            menu.push_back({nameText(name, control), control});
        }
    }
}

void QNLEmulationActionEditorView::updateActionWithDataFromSender(int tag)
{
    switch (tag) {
    case kCheckBoxTag:
        editing_.checkBoxChanged(emulationCheckBox_->isChecked());
        break;
    case kGroupPopupTag:
        // With nothing selected the tag counts as 0, the first group.
        editing_.groupChosen(emulatedGroupPopup_->selectedItemTag().value_or(0));
        break;
    case kControlPopupTag:
        editing_.namedControlChosen(emulatedControlPopUp_->selectedItemTag().value_or(0));
        break;
    case kNumberFieldTag:
        // The number is passed on as typed, beyond the stepper's range if need be.
        editing_.numberTyped(leadingInteger(emulatedControlNumberField_->text()));
        break;
    case kStepperTag:
        editing_.stepperChanged(emulatedControlNumberStepper_->value());
        break;
    default:
        // A tag of no known element clears the container's function.
        action().setAction(nullptr);
        break;
    }
    // The widget just edited is redrawn too, so that it shows the value editing_ settled on and
    // not the raw input.
    showElements();
}

void QNLEmulationActionEditorView::updateForNewAction()
{
    editing_.updateForNewAction();
    showElements();
}

void QNLEmulationActionEditorView::showElements()
{
    const EmulationEditing::Elements& shown = editing_.elements();
    {
        // setChecked() emits toggled on a change, which would come back as a user's edit and
        // re-enter this method.
        const QSignalBlocker quiet(emulationCheckBox_);
        emulationCheckBox_->setChecked(shown.checked);
    }
    if (!emulatedGroupPopup_)
        return;
    const QSignalBlocker quietGroup(emulatedGroupPopup_);
    const QSignalBlocker quietControl(emulatedControlPopUp_);
    // QSpinBox also emits valueChanged for setValue(), so showing a number would otherwise be
    // handled as a click on the stepper.
    const QSignalBlocker quietStepper(emulatedControlNumberStepper_);
    emulatedGroupPopup_->selectItemWithTag(shown.group);
    // The menu is refilled only when another named group comes up. It is left alone while hidden,
    // so going from group 4 to a numbered group and back to 4 needs no refill; menuShown_ starts
    // at -1, so the first named group always fills it.
    if (shown.nameShown && shown.group >= 0 && std::size_t(shown.group) < menuList_.size()
        && menuShown_ != shown.group) {
        emulatedControlPopUp_->clear();
        for (const MenuItem& item : menuList_[std::size_t(shown.group)])
            emulatedControlPopUp_->addItemWithTag(item.title, item.tag);
        menuShown_ = shown.group;
    }
    // Follows the refill, since clear() drops the items and the selection with them.
    emulatedControlPopUp_->selectItemWithTag(shown.namedControl);
    emulatedControlNumberField_->setText(QString::number(shown.number));
    // Clamped as a 64-bit value before narrowing to int. A number of 200 reads "200" in the field
    // while the stepper rests at 128, and the blocker keeps that 128 from being stored.
    emulatedControlNumberStepper_->setValue(int(std::clamp<std::int64_t>(shown.number, 0, kStepperMaximum)));
    controlNameEnabler_->setVisible(shown.nameShown);
    controlNumberEnabler_->setVisible(shown.numberShown);
}

// Several button pages share one kind. No parent is passed to the new editor, so the caller has to
// give it one or delete it.
QNLActionEditorView* makeEmulationEditor(std::int32_t controlType, QNLActionContainer& container)
{
    switch (controlType) {
    case control_type::kButton:
    case control_type::kMultiColorButton:
    case control_type::kFramoraLCDButton:
        return new QNLEmulationActionEditorView(EmulationKind::Button, container);
    case control_type::kEncoder:
        return new QNLEmulationActionEditorView(EmulationKind::Encoder, container);
    case control_type::kJog:
        return new QNLEmulationActionEditorView(EmulationKind::Jog, container);
    case control_type::kFader:
        return new QNLEmulationActionEditorView(EmulationKind::Fader, container);
    case control_type::kLCDLine:
        return new QNLLCDDisplayEmulationActionEditorView(container);
    case control_type::kTimecodeDisplay:
        return new QNLTimecodeDisplayEmulationActionEditorView(container);
    default:
        return nullptr;
    }
}

} // namespace editor::inspector
