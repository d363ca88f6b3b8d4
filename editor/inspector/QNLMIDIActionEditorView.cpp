/*
 * Builds the MIDI controls and keeps them in step with editing_, which holds the message. Apart
 * from the axis radios, a control reports its tag through handleActionParameterChange, and
 * updateActionWithDataFromSender turns such a tag into a call on editing_. showControls then
 * writes the result back to the controls with their signals blocked, which is also how a field and
 * its stepper come to agree. A new action takes the same way back through updateForNewAction.
 */
#include "editor/inspector/QNLMIDIActionEditorView.h"

#include "editor/inspector/RadioMatrix.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/TextEntry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

constexpr int kModeTag = 0;
constexpr int kRebuildTags[] = {1, 6, 9}; // pop-up and the two boxes
// A field's stepper takes the next tag, so 3, 5 and 8 are in use although no constant names them.
// A new control must avoid these.
constexpr int kChannelFieldTag = 2;
constexpr int kData1FieldTag = 4;
constexpr int kData2FieldTag = 7;
constexpr int kAxisTag = 10;

} // namespace

QNLMIDIActionEditorView::QNLMIDIActionEditorView(EditorFamily family, QNLActionContainer& container, QWidget* parent)
    : QNLActionEditorView(container, parent), editing_(family, container)
{
    QWidget* content = contentView();
    QVBoxLayout* layout = contentLayout();

    // In other families currentAxisRadios_ stays null, and showControls tests for that.
    if (family == EditorFamily::FourWay) {
        currentAxisRadios_ = makeRadioMatrix(content, kAxisTag, {{0, "Horizontal"}, {1, "Vertical"}}, QSize(90, 20));
        selectRadioCell(*currentAxisRadios_, 0);
        connect(currentAxisRadios_, &ui::Matrix::activated, this, [this](int axis) {
            // Goes to editing_ directly because kAxisTag has no case in
            // updateActionWithDataFromSender and would end in its default. The refresh that
            // follows loads the fields editing_ now holds.
            editing_.axisChosen(std::uint32_t(axis));
            showControls();
        });
        layout->addWidget(currentAxisRadios_);
    }
    modeRadios_ = makeRadioMatrix(content, kModeTag, {{0, "None"}, {1, "Native"}, {2, "Custom"}}, QSize(70, 20));
    connect(modeRadios_, &ui::Matrix::activated, this, [this] { handleActionParameterChange(kModeTag); });
    layout->addWidget(modeRadios_);

    // The groups are nested: this one holds the pop-up and allChannelControls_, which in turn
    // holds data2Controls_. Hiding an outer group hides the inner ones whatever their own
    // visibility.
    customMIDIControls_ = new QWidget(content);
    auto* custom = new QVBoxLayout(customMIDIControls_);
    commandTypePopup_ = new ui::PopUpButton(customMIDIControls_);
    commandTypePopup_->setTag(kRebuildTags[0]);
    for (const MIDIStatusItem& item : midiStatusItems())
        commandTypePopup_->addItemWithTag(item.title, item.status);
    connect(commandTypePopup_, &ui::PopUpButton::tagActivated, this,
            [this] { handleActionParameterChange(kRebuildTags[0]); });
    custom->addWidget(commandTypePopup_);

    allChannelControls_ = new QWidget(customMIDIControls_);
    auto* channelAndData = new QVBoxLayout(allChannelControls_);
    channelAndData->setContentsMargins(0, 0, 0, 0);
    auto* firstBytes = new QWidget(allChannelControls_);
    // addByteEditors appends to this layout, so it must exist before the first call.
    auto* firstLayout = new QVBoxLayout(firstBytes);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    channel_ = addByteEditors(firstBytes, "Channel", kChannelFieldTag, kMIDIChannelRange);
    data1_ = addByteEditors(firstBytes, "Data 1", kData1FieldTag, kMIDIDataRange);
    followsValue1Check_ = new ui::CheckBox("Data 1 follows the value", firstBytes);
    followsValue1Check_->setTag(kRebuildTags[1]);
    connect(followsValue1Check_, &QCheckBox::toggled, this, [this] { handleActionParameterChange(kRebuildTags[1]); });
    firstLayout->addWidget(followsValue1Check_);
    channelAndData->addWidget(firstBytes);

    data2Controls_ = new QWidget(allChannelControls_);
    auto* secondLayout = new QVBoxLayout(data2Controls_);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    data2_ = addByteEditors(data2Controls_, "Data 2", kData2FieldTag, kMIDIDataRange);
    followsValue2Check_ = new ui::CheckBox("Data 2 follows the value", data2Controls_);
    followsValue2Check_->setTag(kRebuildTags[2]);
    connect(followsValue2Check_, &QCheckBox::toggled, this, [this] { handleActionParameterChange(kRebuildTags[2]); });
    secondLayout->addWidget(followsValue2Check_);
    channelAndData->addWidget(data2Controls_);
    custom->addWidget(allChannelControls_);
    layout->addWidget(customMIDIControls_);
    layout->addStretch();
    // Comes last because it writes to controls from all the groups above.
    showControls();
}

// Adds one row of label, field and stepper to the parent. The parent must already have a
// QVBoxLayout, since the cast below is unchecked and a missing layout would be dereferenced as
// null.
QNLMIDIActionEditorView::ByteEditors QNLMIDIActionEditorView::addByteEditors(QWidget* parent, const char* title,
                                                                              int fieldTag, ValueRange range)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(title, parent));
    ByteEditors editors {new ui::TextField(parent), new ui::Stepper(parent)};
    editors.field->setTag(fieldTag);
    editors.stepper->setTag(fieldTag + 1);
    // QSpinBox starts at 0 and setRange moves that into the range if needed. Setting it before the
    // connect keeps this change from the handler, which reads check boxes that are not created
    // yet.
    editors.stepper->setRange(range.minimum, range.maximum);
    ui::onTextEntered(*editors.field, *this, [this, fieldTag] { handleActionParameterChange(fieldTag); });
    connect(editors.stepper, &QSpinBox::valueChanged, this,
            [this, fieldTag] { handleActionParameterChange(fieldTag + 1); });
    row->addWidget(editors.field);
    row->addWidget(editors.stepper);
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(row);
    return editors;
}

// Starts from the fields editing_ holds and overlays the pop-up and the two boxes. Channel and
// data bytes are not read here; the caller replaces the one whose control changed. Without a
// selected pop-up item the status stays as it was.
CustomMIDIFields QNLMIDIActionEditorView::fieldsShown() const
{
    CustomMIDIFields fields = editing_.controls().fields;
    fields.status = std::uint8_t(commandTypePopup_->selectedItemTag().value_or(fields.status));
    fields.data1FollowsValue = followsValue1Check_->isChecked();
    fields.data2FollowsValue = followsValue2Check_->isChecked();
    return fields;
}

void QNLMIDIActionEditorView::updateActionWithDataFromSender(int tag)
{
    CustomMIDIFields fields = fieldsShown();
    // A field gives its stepper its value and a stepper its field, then the
    // message is rebuilt from every control.
    const auto typed = [](const ByteEditors& e) { return e.field->text().trimmed().toLongLong(); };
    switch (tag) {
    case kModeTag:
        // With no radio selected the mode is 0, none.
        editing_.modeChosen(std::uint32_t(modeRadios_->selectedTag().value_or(0)));
        break;
    case kChannelFieldTag:
        // Text that is not a number reads as 0 and is then clamped into the range. Typing " 12 "
        // gives 12, which showControls writes to both the field and the stepper.
        fields.channel = kMIDIChannelRange.clamp(typed(channel_));
        editing_.customFieldsChanged(fields);
        break;
    case kChannelFieldTag + 1:
        // Needs no clamp, since setRange already bounds the stepper.
        fields.channel = channel_.stepper->value();
        editing_.customFieldsChanged(fields);
        break;
    case kData1FieldTag:
        fields.data1 = kMIDIDataRange.clamp(typed(data1_));
        editing_.customFieldsChanged(fields);
        break;
    case kData1FieldTag + 1:
        fields.data1 = data1_.stepper->value();
        editing_.customFieldsChanged(fields);
        break;
    case kData2FieldTag:
        fields.data2 = kMIDIDataRange.clamp(typed(data2_));
        editing_.customFieldsChanged(fields);
        break;
    case kData2FieldTag + 1:
        fields.data2 = data2_.stepper->value();
        editing_.customFieldsChanged(fields);
        break;
    case kRebuildTags[0]:
    case kRebuildTags[1]:
    case kRebuildTags[2]:
        // fieldsShown has already read the new state of these three, so nothing is left to
        // overlay.
        editing_.customFieldsChanged(fields);
        break;
    default:
        // An unknown tag changes neither editing_ nor the controls.
        return;
    }
    showControls();
}

void QNLMIDIActionEditorView::updateForNewAction()
{
    editing_.updateForNewAction();
    showControls();
}

// Writes the state of editing_ to the controls. Hidden groups are filled too, so they hold current
// values when they appear.
void QNLMIDIActionEditorView::showControls()
{
    const MIDIEditorControls& c = editing_.controls();
    selectRadioCell(*modeRadios_, int(c.mode));
    if (currentAxisRadios_)
        selectRadioCell(*currentAxisRadios_, int(editing_.currentAxis()));
    const QSignalBlocker quietPopup(commandTypePopup_);
    commandTypePopup_->selectItemWithTag(c.fields.status);
    const auto show = [](const ByteEditors& e, std::int32_t value, bool enabled) {
        const QSignalBlocker quietField(e.field);
        // setValue emits valueChanged, which would start another update in the middle of this
        // refresh, while later controls still show old values.
        const QSignalBlocker quietStepper(e.stepper);
        e.field->setText(QString::number(value));
        e.stepper->setValue(value);
        e.field->setEnabled(enabled);
        e.stepper->setEnabled(enabled);
    };
    show(channel_, c.fields.channel, true);
    // A byte that follows the value stays visible but cannot be edited by hand.
    show(data1_, c.fields.data1, !c.fields.data1FollowsValue);
    show(data2_, c.fields.data2, !c.fields.data2FollowsValue);
    {
        const QSignalBlocker quiet1(followsValue1Check_);
        const QSignalBlocker quiet2(followsValue2Check_);
        followsValue1Check_->setChecked(c.fields.data1FollowsValue);
        followsValue2Check_->setChecked(c.fields.data2FollowsValue);
    }
    customMIDIControls_->setVisible(c.customShown);
    allChannelControls_->setVisible(c.layout.channelAndDataShown);
    data2Controls_->setVisible(c.layout.data2Shown);
}

} // namespace editor::inspector
