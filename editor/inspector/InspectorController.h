// InspectorController: the inspector's floating panel. It shows the page
// of the inspected object's type (built from the page table), with the
// object's user name, latch, colours and sliders, the description of its
// action and one tab per kind of action; the key-sequence, MIDI and
// special tabs hold their editors. Every change goes out through
// InspectorModel as a notification; the panel never edits the model.
//
// The application controller makes it through the window factory for the
// nib name "VYR7kExpandersInspector"; it then offers the edited-action
// container as the controller's edited-action source. Main thread only.
#pragma once

#include "editor/ui/QtWindowController.h"
#include "editor/inspector/InspectorModel.h"

#include <QObject>

#include <array>
#include <memory>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QWidget;

namespace editor::ui {
class Matrix;
class TabView;
} // namespace editor::ui

namespace editor::inspector {

class InspectorPanel;
class QNLActionEditorView;

// One page: the property controls and tabs of a control type.
struct InspectorPageView {
    QWidget* page = nullptr;
    QLineEdit* actionDescriptorField = nullptr;
    QCheckBox* latchedCheckbox = nullptr;
    ui::Matrix* onColorEditor = nullptr;
    ui::Matrix* offColorEditor = nullptr;
    ui::TabView* editorTabs = nullptr;
};

class InspectorController final : public ui::QtWindowController {
    Q_OBJECT
public:
    static constexpr const char* kNibName = "VYR7kExpandersInspector";
    static constexpr const char* kAutosaveName = "QNLInsPos";

    explicit InspectorController(const platform::Bundle* bundle);
    ~InspectorController() override;

    InspectorModel& model() { return model_; }
    InspectorPanel& panel() const { return *panel_; }
    const InspectorPageView& page(std::int32_t type) const { return pages_[std::size_t(type)]; }
    QLineEdit* userNameField() const { return userNameField_; }
    QPushButton* deleteActionButton() const { return deleteActionButton_; }
    QCheckBox* allLayersCopyCheckbox() const { return allLayersCopyCheckbox_; }

private:
    void build();
    InspectorPageView buildPage(std::int32_t type);
    void addEditors(InspectorPageView& view, std::int32_t type);
    void updateForNewControl();
    void updateControlEditor();

    InspectorModel model_;
    std::unique_ptr<InspectorPanel> panel_;
    QFormLayout* sliderRows_ = nullptr;
    QLineEdit* userNameField_ = nullptr;
    QSlider* brightnessSlider_ = nullptr;
    QSlider* sensitivitySlider_ = nullptr;
    QSlider* joystickSensitivitySlider_ = nullptr;
    QPushButton* deleteActionButton_ = nullptr;
    QCheckBox* allLayersCopyCheckbox_ = nullptr;
    QStackedWidget* editorContainer_ = nullptr;
    std::array<InspectorPageView, 14> pages_ {};
    std::vector<QNLActionEditorView*> editors_;
};

} // namespace editor::inspector
