// TaggedControls: the editor's small controls, each carrying an integer tag
// that tells its receiver which property or part it stands for (a check box
// of a modifier flag, a field of an address part). The control's own Qt
// signal is its action: toggled for a check box, textEdited for a field
// (or onTextEntered of TextEntry.h, once per edit), valueChanged for a
// slider, stepper and progress indicator, and tagActivated for a pop-up.
//
//   auto* shift = new CheckBox("Shift", parent);
//   shift->setTag(2);
//   QObject::connect(shift, &QCheckBox::toggled, [&, shift](bool on) { flagChanged(shift->tag(), on); });
//
// PopUpButton holds items that carry tags and selects by tag;
// MenuViewButton opens a menu that shows one custom view (a palette, a
// list) instead of items, beside its right edge where the screen has room.
// Main thread only.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <optional>

class QWidgetAction;

namespace editor::ui {

// Adds a tag to a Qt control.
template <class Base>
class Tagged : public Base {
public:
    using Base::Base;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

private:
    int tag_ = 0;
};

using CheckBox = Tagged<QCheckBox>;
using TextField = Tagged<QLineEdit>;
using Slider = Tagged<QSlider>;
using ProgressIndicator = Tagged<QProgressBar>;

// The up and down arrows that step a number shown by a field beside them;
// the value is the spin box's.
class Stepper : public Tagged<QSpinBox> {
public:
    explicit Stepper(QWidget* parent = nullptr);
};

class PopUpButton : public Tagged<QComboBox> {
    Q_OBJECT

public:
    explicit PopUpButton(QWidget* parent = nullptr);

    void addItemWithTag(const QString& title, int itemTag);
    // False (selection kept) when no item has `itemTag`.
    bool selectItemWithTag(int itemTag);
    std::optional<int> selectedItemTag() const;

Q_SIGNALS:
    // The user chose the item of `itemTag`.
    void tagActivated(int itemTag);
};

class MenuViewButton : public Tagged<QToolButton> {
    Q_OBJECT

public:
    explicit MenuViewButton(QWidget* parent = nullptr);

    // The view the menu shows (the button's menu owns it).
    void setMenuView(QWidget* view);
    QWidget* menuView() const;
    // Closes the menu, as a choice in the view does.
    void closeMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidgetAction* viewAction_;
};

} // namespace editor::ui
