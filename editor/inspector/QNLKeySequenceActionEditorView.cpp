/*
 * Edits a key sequence keystroke by keystroke: each input goes to editing_, and showControls()
 * then redraws the widgets from editing_.controls(). Modifiers, repeat and speed arrive as tags in
 * updateActionWithDataFromSender(). Captured keystrokes and the navigation buttons have their own
 * handlers, which emit actionEdited() themselves. Families with directions also get a matrix that
 * selects the current axis in editing_.
 */
#include "editor/inspector/QNLKeySequenceActionEditorView.h"

#include "editor/inspector/QNLKeystrokeEntryView.h"
#include "editor/inspector/RadioMatrix.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/TaggedControls.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace editor::inspector {

namespace {

// All modifier boxes report this one tag, while the tag each box carries stands for its own
// modifier.
constexpr int kModifierMatrixTag = 1;
constexpr int kRepeatTag = 2;
constexpr int kSpeedTag = 3;
constexpr int kAxisMatrixTag = 7;

// Direction names by family, in direction order.
std::vector<const char*> directionNames(EditorFamily family)
{
    // A name's position is the axis number given to axisChosen(), so reordering a list would swap
    // directions. An empty list means the editor gets no matrix.
    switch (family) {
    case EditorFamily::FourWay:
        return {"Left", "Right", "Up", "Down"};
    case EditorFamily::Encoder:
    case EditorFamily::Jog:
        return {"Counter Clockwise", "Clockwise"};
    case EditorFamily::Shuttle:
        return {"Counter Clockwise", "Clockwise", "Stopped"};
    case EditorFamily::Button:
    case EditorFamily::None:
        break;
    }
    return {};
}

// The direction cells are one line high unless a name needs two lines of
// the cell's width ("Counter Clockwise").
QSize directionCellSize(const QWidget& content, const std::vector<const char*>& names)
{
    constexpr int kWidth = 72;
    constexpr int kPadding = 4;
    const QFontMetrics metrics = content.fontMetrics();
    int height = 20;
    // A name may take 72 - 2 * 4 = 64 pixels before it needs two lines. With a line spacing of 15
    // the height becomes 2 * 15 + 4 = 34, and a single long name raises all the cells, as they
    // share one size.
    for (const char* name : names)
        if (metrics.horizontalAdvance(QString::fromUtf8(name)) > kWidth - 2 * kPadding)
            height = std::max(height, 2 * metrics.lineSpacing() + kPadding);
    return {kWidth, height};
}

} // namespace

QNLKeySequenceActionEditorView::QNLKeySequenceActionEditorView(EditorFamily family, QNLActionContainer& container,
                                                               QWidget* parent)
    : QNLActionEditorView(container, parent), editing_(family, container)
{
    QWidget* content = contentView();
    QVBoxLayout* layout = contentLayout();

    const auto directions = directionNames(family);
    if (!directions.empty()) {
        std::vector<RadioCell> cells;
        for (std::size_t i = 0; i < directions.size(); ++i)
            cells.push_back({int(i), directions[i]});
        axisMatrix_ = makeRadioMatrix(content, kAxisMatrixTag, cells, directionCellSize(*content, directions));
        // Choosing a direction redraws the controls for it but emits no actionEdited().
        connect(axisMatrix_, &ui::Matrix::activated, this, [this](int axis) {
            editing_.axisChosen(std::uint32_t(axis));
            showControls();
        });
        layout->addWidget(axisMatrix_);
    }

    keystrokeField_ = new QNLKeystrokeEntryView(content);
    connect(keystrokeField_, &QNLKeystrokeEntryView::keystrokeEntered, this,
            &QNLKeySequenceActionEditorView::keystrokeEntered);
    layout->addWidget(keystrokeField_);

    auto* modifiers = new QHBoxLayout;
    const auto cells = modifierCells();
    // The loop is bounded by the check box array, so modifierCells() must supply at least as many
    // entries.
    for (std::size_t i = 0; i < modifierChecks_.size(); ++i) {
        auto* check = new ui::CheckBox(cells[i].title, content);
        check->setTag(cells[i].tag);
        connect(check, &QCheckBox::toggled, this, [this] { handleActionParameterChange(kModifierMatrixTag); });
        modifierChecks_[i] = check;
        modifiers->addWidget(check);
    }
    layout->addLayout(modifiers);

    auto* timing = new QHBoxLayout;
    repeatCheck_ = new ui::CheckBox("Repeat", content);
    repeatCheck_->setTag(kRepeatTag);
    connect(repeatCheck_, &QCheckBox::toggled, this, [this] { handleActionParameterChange(kRepeatTag); });
    speedSlider_ = new ui::Slider(Qt::Horizontal, content);
    speedSlider_->setTag(kSpeedTag);
    // Range and start value are set before the signal is connected; otherwise they could report an
    // edit while later widgets are still missing.
    speedSlider_->setRange(kSpeedRange.minimum, kSpeedRange.maximum);
    speedSlider_->setValue(kSpeedStart);
    connect(speedSlider_, &QSlider::valueChanged, this, [this] { handleActionParameterChange(kSpeedTag); });
    timing->addWidget(repeatCheck_);
    timing->addWidget(speedSlider_);
    layout->addLayout(timing);

    auto* navigation = new QHBoxLayout;
    prevButton_ = new QPushButton("Previous", content);
    nextButton_ = new QPushButton("Next", content);
    delKeystrokeButton_ = new QPushButton("Delete", content);
    connect(prevButton_, &QPushButton::clicked, this, [this] { navigationClicked(KeystrokeNavigation::Previous); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { navigationClicked(KeystrokeNavigation::Next); });
    connect(delKeystrokeButton_, &QPushButton::clicked, this,
            [this] { navigationClicked(KeystrokeNavigation::Delete); });
    navigation->addWidget(prevButton_);
    navigation->addWidget(nextButton_);
    navigation->addWidget(delKeystrokeButton_);
    layout->addLayout(navigation);
    layout->addStretch();
    // Comes last because showControls() uses every control but the matrix without a null test.
    showControls();
}

void QNLKeySequenceActionEditorView::updateActionWithDataFromSender(int tag)
{
    switch (tag) {
    case kModifierMatrixTag: {
        // The flags are rebuilt from all boxes, not just the one clicked. Each tag is moved up 16
        // bits, so a tag of 2 adds 0x20000; the tags need separate bits to be told apart again in
        // showControls().
        std::uint32_t flags = 0;
        for (const auto* check : modifierChecks_)
            if (check->isChecked())
                flags |= std::uint32_t(check->tag()) << 16;
        editing_.modifiersChanged(flags);
        break;
    }
    case kRepeatTag:
    case kSpeedTag:
        // Either tag reads both controls.
        editing_.repeatChanged(repeatCheck_->isChecked());
        editing_.speedChanged(float(speedSlider_->value()));
        break;
    // An unknown tag changes nothing, neither the sequence nor the controls.
    default:
        return;
    }
    showControls();
}

void QNLKeySequenceActionEditorView::updateForNewAction()
{
    editing_.updateForNewAction();
    showControls();
}

// The signal follows the update and the redraw, so receivers see the sequence with the keystroke
// in it.
void QNLKeySequenceActionEditorView::keystrokeEntered(const CapturedKeystroke& keystroke)
{
    editing_.keystrokeEntered(keystroke);
    showControls();
    Q_EMIT actionEdited();
}

void QNLKeySequenceActionEditorView::navigationClicked(KeystrokeNavigation button)
{
    // The controls are redrawn after any click, since the shown keystroke and the enabled buttons
    // may differ, but an edit is reported only when editing_ says something changed.
    const bool changed = editing_.navigationClicked(button);
    showControls();
    if (changed)
        Q_EMIT actionEdited();
}

void QNLKeySequenceActionEditorView::showControls()
{
    const KeySequenceControls& c = editing_.controls();
    keystrokeField_->setString(QString::fromStdString(c.keystroke));
    for (auto* check : modifierChecks_) {
        // Without the blocker the first box to change would re-enter
        // updateActionWithDataFromSender() while later boxes still show the previous keystroke,
        // and that mixture of modifiers would be stored.
        const QSignalBlocker quiet(check);
        check->setChecked(c.modifierFlags & (std::uint32_t(check->tag()) << 16));
    }
    {
        // Both are blocked before either is set: a signal from the repeat box would read the
        // slider's old speed and store it.
        const QSignalBlocker quietRepeat(repeatCheck_);
        const QSignalBlocker quietSpeed(speedSlider_);
        repeatCheck_->setChecked(c.repeat);
        // The fraction is dropped, so a speed of 12.7 sets the slider to 12. The slider also keeps
        // the value within its own range.
        speedSlider_->setValue(int(c.speed));
    }
    prevButton_->setEnabled(c.previousEnabled);
    nextButton_->setEnabled(c.nextEnabled);
    delKeystrokeButton_->setEnabled(c.deleteEnabled);
    // Button editors have no matrix, so the pointer is tested first.
    if (axisMatrix_)
        selectRadioCell(*axisMatrix_, int(editing_.currentAxis()));
}

} // namespace editor::inspector
