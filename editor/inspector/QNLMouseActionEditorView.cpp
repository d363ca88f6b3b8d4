/*
 * Builds the mouse controls, passes their changes to editing_ and redraws them from its state
 * after each change. A capture runs in two halves: the button puts editing_ into its waiting state
 * and posts the start notification, and the end notification later lets editing_ take the result.
 * Between the two the view just shows progress. An edit made by a capture is announced with
 * actionEdited, since no control reported it.
 */
#include "editor/inspector/QNLMouseActionEditorView.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/TextEntry.h"
#include "platform/app/NotificationCenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

using platform::app::NotificationCenter;

constexpr std::int32_t kOperations = 10; // items 0 (none) to 9

// Location-type items in tag order.
constexpr const char* kLocationTitles[] = {
    "Not Repositioned", "Top Left of Window", "Top Right of Window", "Top, Fraction of Width",
    "Bottom Left of Window", "Bottom Right of Window", "Bottom, Fraction of Width", "Screen Point",
};

// Operation 0 never asks the server. A missing server or an unknown operation also gives "None",
// so two items can share a title while their tags still differ.
QString operationTitle(std::int32_t operation)
{
    const QNL_Constant_Server* server = QNL_Constant_Server::defaultConstantServer();
    const OptionalName name = server && operation != 0 ? server->mouseActionString(operation) : std::nullopt;
    return name ? QString::fromUtf8(name->data(), qsizetype(name->size())) : QStringLiteral("None");
}

} // namespace

QNLMouseActionEditorView::QNLMouseActionEditorView(EditorFamily family, QNLActionContainer& container,
                                                   QWidget* parent)
    : QNLActionEditorView(container, parent), editing_(family, container)
{
    QWidget* content = contentView();
    QVBoxLayout* layout = contentLayout();

    mouseActionPopUp_ = new ui::PopUpButton(content);
    mouseActionPopUp_->setTag(mouse_tag::kOperationPopUp);
    for (std::int32_t op = 0; op < kOperations; ++op)
        mouseActionPopUp_->addItemWithTag(operationTitle(op), op);
    connect(mouseActionPopUp_, &ui::PopUpButton::tagActivated, this,
            [this] { handleActionParameterChange(mouse_tag::kOperationPopUp); });
    layout->addWidget(mouseActionPopUp_);

    mouseCapturePopUp_ = new ui::PopUpButton(content);
    mouseCapturePopUp_->setTag(mouse_tag::kCapturePopUp);
    // The index becomes the item's tag and is passed on as the location type, so reordering the
    // titles would change what a choice means. "Screen Point", the last, is 7.
    for (std::size_t type = 0; type < std::size(kLocationTitles); ++type)
        mouseCapturePopUp_->addItemWithTag(kLocationTitles[type], int(type));
    connect(mouseCapturePopUp_, &ui::PopUpButton::tagActivated, this,
            [this] { handleActionParameterChange(mouse_tag::kCapturePopUp); });
    layout->addWidget(mouseCapturePopUp_);

    auto* name = new QHBoxLayout;
    partialNameCheck_ = new ui::CheckBox("Partial window name", content);
    partialNameCheck_->setTag(mouse_tag::kPartialNameCheck);
    connect(partialNameCheck_, &QCheckBox::toggled, this,
            [this] { handleActionParameterChange(mouse_tag::kPartialNameCheck); });
    partialNameField_ = new ui::TextField(content);
    partialNameField_->setTag(mouse_tag::kPartialNameField);
    ui::onTextEntered(*partialNameField_, *this, [this] { handleActionParameterChange(mouse_tag::kPartialNameField); });
    name->addWidget(partialNameCheck_);
    name->addWidget(partialNameField_);
    layout->addLayout(name);

    auto* modifiers = new QHBoxLayout;
    const auto cells = modifierCells();
    // cells needs at least as many entries as modifierMatrix_, whose size bounds the loop.
    for (std::size_t i = 0; i < modifierMatrix_.size(); ++i) {
        auto* check = new ui::CheckBox(cells[i].title, content);
        check->setTag(cells[i].tag);
        // The boxes keep their own tags but report the shared matrix tag, because the handler
        // gathers the flags from all of them at once.
        connect(check, &QCheckBox::toggled, this, [this] { handleActionParameterChange(mouse_tag::kModifierMatrix); });
        modifierMatrix_[i] = check;
        modifiers->addWidget(check);
    }
    layout->addLayout(modifiers);

    captureDescription_ = new QLabel(content);
    captureDescription_->setWordWrap(true);
    captureDescription_->setMinimumHeight(48);
    layout->addWidget(captureDescription_);
    auto* capture = new QHBoxLayout;
    captureButton_ = new QPushButton("Capture", content);
    connect(captureButton_, &QPushButton::clicked, this, [this] { handleCaptureButton(); });
    captureProgress_ = new ui::ProgressIndicator(content);
    captureProgress_->setTextVisible(false);
    capture->addWidget(captureButton_);
    capture->addWidget(captureProgress_);
    layout->addLayout(capture);
    layout->addStretch();

    // With any sender accepted, the editor also hears the end of captures it did not start. The
    // result of endCapture decides whether that counts as an edit here.
    NotificationCenter::defaultCenter().addObserver(notification::kEndCapture, platform::app::kAnySender, this,
                                                    [this](const platform::app::Notification&) { handleEndCapture(); });
    // Comes last because showControls touches all the widgets created above.
    updateForNewAction();
}

// The observer's lambda captures this, so it has to go with the editor.
QNLMouseActionEditorView::~QNLMouseActionEditorView() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void QNLMouseActionEditorView::updateActionWithDataFromSender(int tag)
{
    switch (tag) {
    case mouse_tag::kOperationPopUp:
        editing_.operationChosen(mouseActionPopUp_->selectedItemTag().value_or(0));
        break;
    case mouse_tag::kCapturePopUp:
        editing_.locationTypeChosen(std::uint32_t(mouseCapturePopUp_->selectedItemTag().value_or(0)));
        break;
    case mouse_tag::kPartialNameCheck:
        editing_.partialNameChecked(partialNameCheck_->isChecked());
        break;
    case mouse_tag::kPartialNameField:
        editing_.windowNameTyped(partialNameField_->text().toStdString());
        break;
    case mouse_tag::kModifierMatrix: {
        std::uint32_t flags = 0;
        // A box's tag shifted left by 16 is its flag: command, tag 16, gives 0x100000 and shift,
        // tag 2, gives 0x20000, so both together store 0x120000.
        for (const auto* check : modifierMatrix_)
            if (check->isChecked())
                flags |= std::uint32_t(check->tag()) << 16;
        editing_.modifiersChosen(flags);
        break;
    }
    default:
        return;
    }
    // The whole view is redrawn, as one choice can enable or disable other controls.
    showControls();
}

void QNLMouseActionEditorView::updateForNewAction()
{
    editing_.updateForNewAction();
    showControls();
}

void QNLMouseActionEditorView::handleCaptureButton()
{
    // The waiting state is set and shown before the post, so an end notification that arrives
    // while the post is still running finds it in place.
    editing_.captureStarted();
    showControls();
    NotificationCenter::defaultCenter().post(notification::kStartCapture, this);
}

void QNLMouseActionEditorView::handleEndCapture()
{
    QNLController* controller = QNLController::controller();
    // Without a controller, editing_ gets a null helper pointer and still decides the outcome.
    const bool captured =
        editing_.endCapture(controller ? &controller->axUtilities() : nullptr, QNLModelData::defaultModelData());
    // Runs even when nothing was captured, so that the controls match editing_ again.
    showControls();
    if (captured)
        Q_EMIT actionEdited();
}

// Asks the editing state and not the widget, so the answer does not depend on whether the editor
// is on screen.
bool QNLMouseActionEditorView::isCaptureProgressAnimating() const { return editing_.controls().captureWaiting; }

void QNLMouseActionEditorView::showControls()
{
    const MouseControls& c = editing_.controls();
    {
        const QSignalBlocker quietOperation(mouseActionPopUp_);
        const QSignalBlocker quietLocation(mouseCapturePopUp_);
        const QSignalBlocker quietCheck(partialNameCheck_);
        const QSignalBlocker quietName(partialNameField_);
        mouseActionPopUp_->selectItemWithTag(c.operation);
        mouseCapturePopUp_->selectItemWithTag(int(c.locationType));
        partialNameCheck_->setChecked(c.partialName);
        // setText moves the cursor to the end. Skipping it for equal text keeps the cursor in
        // place while the user types in the middle of a name.
        if (partialNameField_->text().toStdString() != c.windowName)
            partialNameField_->setText(QString::fromStdString(c.windowName));
        for (auto* check : modifierMatrix_) {
            // setChecked emits toggled. Unblocked, going from no modifiers to two would report the
            // first box alone and store its flag without the second.
            const QSignalBlocker quiet(check);
            // Reverses the shift used when reading the boxes: 0x120000 checks those with tags 16
            // and 2.
            check->setChecked(c.modifierFlags & (std::uint32_t(check->tag()) << 16));
            check->setEnabled(c.modifiersEnabled);
        }
    }
    mouseCapturePopUp_->setEnabled(c.capturePopUpEnabled);
    partialNameCheck_->setEnabled(c.partialNameEnabled);
    partialNameField_->setEnabled(c.nameFieldEnabled);
    captureDescription_->setText(QString::fromStdString(c.description));
    captureButton_->setVisible(c.captureButtonShown);
    // A range of 0 to 0 is Qt's busy animation.
    captureProgress_->setRange(0, c.captureWaiting ? 0 : 1);
    captureProgress_->setVisible(c.captureWaiting);
}

} // namespace editor::inspector
