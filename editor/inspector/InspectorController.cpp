/*
 * Builds the inspector window from the page table and keeps it in step with an InspectorModel.
 * Construction makes one stacked page per control type, with the name field, sliders and footer
 * shared by the pages. User input runs from a widget signal to a model method, which posts it as a
 * notification. The way back is a pair of callbacks: a new object or action refreshes title, page,
 * tab and descriptor, then the properties; a mere property change refreshes the properties alone.
 * Latch and slider values are written with signals blocked, so that showing a value doesn't count
 * as an edit.
 */
#include "editor/inspector/InspectorController.h"

#include "editor/app/QNLController.h"
#include "editor/inspector/InspectorPanel.h"
#include "editor/inspector/QNLBuiltInActionEditorView.h"
#include "editor/inspector/QNLDisplayFunctionEditors.h"
#include "editor/inspector/QNLEmulationActionEditorView.h"
#include "editor/inspector/QNLKeySequenceActionEditorView.h"
#include "editor/inspector/QNLMIDIActionEditorView.h"
#include "editor/inspector/QNLMouseActionEditorView.h"
#include "editor/inspector/QNLSpecialActionEditorView.h"
#include "editor/inspector/RadioMatrix.h"
#include "editor/model/QNLControl.h"
#include "editor/ui/Matrix.h"
#include "editor/ui/TabView.h"
#include "editor/ui/TextEntry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace editor::inspector {

namespace {

// Tab labels by identifier.
struct TabLabel {
    const char* identifier;
    const char* label;
};
// An identifier used in the page table needs a row here to get a readable label.
constexpr TabLabel kTabLabels[] = {
    {"KEYS", "Keys"},   {"MOUS", "Mouse"},  {"MIDI", "MIDI"},   {"SPEC", "Special"}, {"BILT", "Built-in"},
    {"EMUL", "Emulation"}, {"TEXT", "Text"}, {"ENAM", "Names"}, {"BNAM", "Button Names"}, {"ICON", "Icon"},
};

// Compares the characters, not the pointers, so equal identifiers from different arrays match. An
// identifier without a row becomes its own label, so its tab still has a title.
QString tabLabel(const char* identifier)
{
    for (const TabLabel& t : kTabLabels)
        if (std::string_view(t.identifier) == identifier)
            return t.label;
    return identifier;
}

QSlider* slider(QWidget* parent, ValueRange range)
{
    // The parent owns the slider. Its range also bounds values set from code: 200 on a 0 to 127
    // slider shows as 127.
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(range.minimum, range.maximum);
    return s;
}

// Makes a row of colour choices whose tags and titles are both the index: 4 cells give 0 to 3. The
// index goes to the model unchanged as the colour.
ui::Matrix* colorMatrix(QWidget* parent, std::int32_t cells)
{
    std::vector<RadioCell> radio;
    for (std::int32_t i = 0; i < cells; ++i)
        radio.push_back({i, QString::number(i)});
    return makeRadioMatrix(parent, 0, radio, QSize(24, 20));
}

// Shows a stored value without emitting valueChanged. The sliders' valueChanged is connected to
// the model, so an unblocked setValue would post the shown value as an edit whenever another
// object is selected.
void setSliderQuietly(QSlider* slider, std::int64_t value)
{
    const QSignalBlocker quiet(slider);
    slider->setValue(int(value));
}

} // namespace

// The widgets must exist before the callbacks and the first refresh, which use the pages without
// testing for them. The model is declared before the panel, so it is destroyed after it; the
// editors in the panel were given a reference to the model's action container and must not outlive
// it.
InspectorController::InspectorController(const platform::Bundle* bundle)
    : QtWindowController(kNibName), model_(bundle), panel_(std::make_unique<InspectorPanel>())
{
    build();
    // A field left with text typed for the last object would report it
    // when the new object's page or tab hides it, as an edit of the new one.
    model_.objectWillChange = [this] { ui::dropTextEntries(*panel_); };
    model_.changed = [this] { updateForNewControl(); };
    model_.propertiesChanged = [this] { updateControlEditor(); };
    if (QNLController* controller = QNLController::controller())
        controller->setEditedActionSource(&model_.editedAction());
    setQtWindow(*panel_, { .activates = false });
    setFrameAutosaveName(kAutosaveName);
    // Nothing has called the model's callback yet, so this first call fills the panel for the
    // state without an object: type 0, an empty name and a disabled delete button.
    updateForNewControl();
}

// Withdraws the container before the model dies, but only if it is still the registered source.
// Comparing addresses keeps a source that another object has registered since.
InspectorController::~InspectorController()
{
    QNLController* controller = QNLController::controller();
    if (controller && controller->editedActionSource() == &model_.editedAction())
        controller->setEditedActionSource(nullptr);
}

// Creates the three parts of the panel from top to bottom: shared header, stacked pages, footer.
// Everything made here gets a Qt parent, directly or through a layout or stack, so the raw
// pointers kept in members are not deleted by hand.
void InspectorController::build()
{
    auto* layout = new QVBoxLayout(panel_.get());
    auto* header = new QWidget(panel_.get());
    auto* form = new QFormLayout(header);
    // The form is kept because a whole row, label included, is hidden through it when a page lacks
    // that slider.
    sliderRows_ = form;
    userNameField_ = new QLineEdit(header);
    ui::onTextEntered(*userNameField_, *this, [this] { model_.userNameChanged(userNameField_->text().toStdString()); });
    form->addRow("Name", userNameField_);
    brightnessSlider_ = slider(header, kBrightnessRange);
    sensitivitySlider_ = slider(header, kJogSensitivityRange);
    joystickSensitivitySlider_ = slider(header, kJoystickSensitivityRange);
    // The slider connections are for changes by the user; refreshes go through setSliderQuietly
    // and don't arrive here.
    connect(brightnessSlider_, &QSlider::valueChanged, this, [this](int v) { model_.brightnessChanged(v); });
    connect(sensitivitySlider_, &QSlider::valueChanged, this, [this](int v) { model_.sensitivityChanged(v); });
    connect(joystickSensitivitySlider_, &QSlider::valueChanged, this,
            [this](int v) { model_.joystickSensitivityChanged(v); });
    form->addRow("Brightness", brightnessSlider_);
    form->addRow("Sensitivity", sensitivitySlider_);
    form->addRow("Joystick", joystickSensitivitySlider_);
    layout->addWidget(header);

    editorContainer_ = new QStackedWidget(panel_.get());
    // The table is in type order, so a page's index in the stack equals its control type, and
    // updateForNewControl can pass the type straight to setCurrentIndex. The pages_ array needs a
    // slot for each row of the table.
    for (const InspectorPage& page : inspectorPages()) {
        pages_[std::size_t(page.controlType)] = buildPage(page.controlType);
        editorContainer_->addWidget(pages_[std::size_t(page.controlType)].page);
    }
    layout->addWidget(editorContainer_);

    auto* footer = new QWidget(panel_.get());
    auto* row = new QHBoxLayout(footer);
    allLayersCopyCheckbox_ = new QCheckBox("Copy to all layers", footer);
    // The box and the model's flag both start off. The flag is not an edit in itself: it is kept
    // in the model and sent along with each later change.
    connect(allLayersCopyCheckbox_, &QCheckBox::toggled, this, [this](bool on) { model_.setCopyToAllLayers(on); });
    deleteActionButton_ = new QPushButton("Delete", footer);
    connect(deleteActionButton_, &QPushButton::clicked, this, [this] { model_.deleteAction(); });
    row->addWidget(allLayersCopyCheckbox_);
    row->addStretch();
    row->addWidget(deleteActionButton_);
    layout->addWidget(footer);
}

// Builds the widgets that the table row asks for and leaves the pointers of the others null, which
// updateControlEditor tests before use. The type must be a valid code, since the row is
// dereferenced unchecked; build passes types taken from the table itself.
InspectorPageView InspectorController::buildPage(std::int32_t type)
{
    const InspectorPage& table = *inspectorPageForType(type);
    InspectorPageView view;
    // Has no parent yet; the stack takes ownership when build adds the page.
    view.page = new QWidget;
    auto* layout = new QVBoxLayout(view.page);
    // Each property is one bit, so a row combines them: latch 1, on colour 2 and off colour 4 make
    // 7, and such a page gets all three controls.
    if (table.properties & page_property::kLatch) {
        view.latchedCheckbox = new QCheckBox("Latch", view.page);
        connect(view.latchedCheckbox, &QCheckBox::toggled, this, [this](bool on) { model_.latchChanged(on); });
        layout->addWidget(view.latchedCheckbox);
    }
    if (table.properties & page_property::kOnColor) {
        view.onColorEditor = colorMatrix(view.page, table.colorCells);
        connect(view.onColorEditor, &ui::Matrix::activated, this, [this](int c) { model_.onColorChanged(c); });
        layout->addWidget(view.onColorEditor);
    }
    if (table.properties & page_property::kOffColor) {
        view.offColorEditor = colorMatrix(view.page, table.colorCells);
        connect(view.offColorEditor, &ui::Matrix::activated, this, [this](int c) { model_.offColorChanged(c); });
        layout->addWidget(view.offColorEditor);
    }
    view.actionDescriptorField = new QLineEdit(view.page);
    // The text is derived from the action and is rewritten on each refresh, so it can't be typed
    // over.
    view.actionDescriptorField->setReadOnly(true);
    layout->addWidget(view.actionDescriptorField);
    view.editorTabs = new ui::TabView(view.page);
    // The model is asked at the time of selection, so the answer follows the keyset of the object
    // inspected then, not the one present when the page was built.
    view.editorTabs->shouldSelectTab = [this](const QString& id) { return model_.shouldSelectTab(id.toStdString()); };
    addEditors(view, type);
    layout->addWidget(view.editorTabs);
    return view;
}

// Fills the tab view in table order. The editors all receive the same action container, so
// whichever tab edits the action, the model finds the result in one place.
void InspectorController::addEditors(InspectorPageView& view, std::int32_t type)
{
    const InspectorPage& table = *inspectorPageForType(type);
    QNLActionContainer& container = model_.editedAction();
    // The four action tabs need a family, because their editors are constructed for one. Emulation
    // and built-in editors are chosen by control type instead, so they also work on display pages,
    // whose family is None. What remains, such as "TEXT" or "ICON", goes to the display function
    // factory.
    for (const char* tab : table.tabs) {
        const std::string_view id(tab);
        QNLActionEditorView* editor = nullptr;
        if (table.family != EditorFamily::None && id == "KEYS")
            editor = new QNLKeySequenceActionEditorView(table.family, container);
        else if (table.family != EditorFamily::None && id == "MOUS")
            editor = new QNLMouseActionEditorView(table.family, container);
        else if (table.family != EditorFamily::None && id == "MIDI")
            editor = new QNLMIDIActionEditorView(table.family, container);
        else if (table.family != EditorFamily::None && id == "SPEC")
            editor = new QNLSpecialActionEditorView(table.family, table.specialModes, container);
        else if (id == "EMUL")
            editor = makeEmulationEditor(type, container);
        else if (id == "BILT")
            editor = makeBuiltInEditor(type, container, model_.builtInCommandsFontSize());
        else
            editor = makeDisplayFunctionEditor(type, id, container);
        // A factory may give no editor; an empty widget then keeps the tab in place.
        QWidget* content = editor ? static_cast<QWidget*>(editor) : new QWidget;
        if (editor) {
            // The signal needs no arguments: the model reads the edited action from the shared
            // container.
            connect(editor, &QNLActionEditorView::actionEdited, this, [this] { model_.actionParameterChanged(); });
            // The cast gives null for the other editor kinds. A chosen command can also rename the
            // inspected object, and that goes through changeUserName so that the name field is
            // refreshed too.
            if (auto* builtIn = qobject_cast<QNLBuiltInActionEditorView*>(editor))
                connect(builtIn, &QNLBuiltInActionEditorView::userNameChosen, this,
                        [this](const QString& name) { model_.changeUserName(name.toStdString()); });
            editors_.push_back(editor);
        }
        view.editorTabs->addTab(tab, tabLabel(tab), content);
    }
}

// Full refresh, for a new object or a changed action. The model's page code starts at 0 and is
// replaced only by valid codes, so it can index the stack and pages_ unchecked.
void InspectorController::updateForNewControl()
{
    panel_->setWindowTitle(QString::fromStdString(model_.title()));
    const std::int32_t type = model_.selectedEditor();
    editorContainer_->setCurrentIndex(type);
    const InspectorPageView& view = pages_[std::size_t(type)];
    // An action that names no tab leaves the page on the tab it showed last.
    if (const auto tab = model_.actionTab())
        view.editorTabs->selectTabWithIdentifier(QString::fromStdString(*tab));
    view.actionDescriptorField->setText(QString::fromStdString(model_.actionDescriptor()));
    deleteActionButton_->setEnabled(model_.deleteActionEnabled());
    updateControlEditor();
}

// Refreshes the properties without touching the tabs or the descriptor, so it can run while an
// action is being edited. With no object the name is cleared and the latch is off.
void InspectorController::updateControlEditor()
{
    const QNLControl* control = model_.inspectedControl();
    const InspectorPageView& view = pages_[std::size_t(model_.selectedEditor())];
    userNameField_->setText(control ? QString::fromStdString(control->userName()) : QString());
    if (view.latchedCheckbox) {
        // toggled is connected to latchChanged, so an unblocked setChecked would post a latch edit
        // on selection.
        const QSignalBlocker quiet(view.latchedCheckbox);
        view.latchedCheckbox->setChecked(control && control->latched());
    }
    // dynamic_cast of a null control gives null, so these branches are skipped without an object,
    // and each type sets just the values it has.
    if (const auto* fourWay = dynamic_cast<const QNL4WayControl*>(control)) {
        if (view.onColorEditor)
            selectRadioCell(*view.onColorEditor, fourWay->onColor());
        setSliderQuietly(brightnessSlider_, fourWay->brightness());
    }
    if (const auto* multi = dynamic_cast<const QNLMultiColorButtonControl*>(control)) {
        if (view.onColorEditor)
            selectRadioCell(*view.onColorEditor, multi->onColor());
        if (view.offColorEditor)
            selectRadioCell(*view.offColorEditor, multi->offColor());
    }
    if (const auto* jog = dynamic_cast<const QNLJogControl*>(control))
        setSliderQuietly(sensitivitySlider_, jog->sensitivity());
    if (const auto* joystick = dynamic_cast<const QNLJoystickControl*>(control))
        setSliderQuietly(joystickSensitivitySlider_, std::int64_t(joystick->joystickSensitivity()));
    // The sliders sit in the shared header, so each refresh must hide those of other types. On the
    // joystick page properties is 32, which leaves the joystick row alone visible.
    const unsigned properties = inspectorPageForType(model_.selectedEditor())->properties;
    sliderRows_->setRowVisible(brightnessSlider_, properties & page_property::kBrightness);
    sliderRows_->setRowVisible(sensitivitySlider_, properties & page_property::kJogSensitivity);
    sliderRows_->setRowVisible(joystickSensitivitySlider_, properties & page_property::kJoystickSensitivity);
}


} // namespace editor::inspector
