// QNLDisplayControlNameActionEditorView: the editors of the name-list
// functions of displays. A check box (tag 4) switches the list on and off;
// the LCD line's encoder names ("ENAM") and button names ("BNAM") have
// nothing more. The LCD buttons of the unit with rows of LCD buttons choose
// the data group of each of their three lines in pop-ups (tags 5, 6, 7;
// each item's tag is a data group, -1 for none), and the panel's LCD line
// chooses its display mode in a radio group (tag 5, cell tag = mode).
//
// Every change builds a new function with no owning control, or none,
// which deletes the display's function. The abstract base makes nothing:
// its creation hook logs and returns none.
#pragma once

#include "editor/inspector/QNLActionEditorView.h"

#include <array>
#include <memory>

class QCheckBox;

namespace editor {
class QNLAction;
} // namespace editor

namespace editor::ui {
class Matrix;
class PopUpButton;
} // namespace editor::ui

namespace editor::inspector {

class QNLDisplayControlNameActionEditorView : public QNLActionEditorView {
    Q_OBJECT
public:
    static constexpr int kNamesCheckBoxTag = 4;

    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;

    // A new function, or none.
    virtual std::unique_ptr<QNLAction> makeCustomEncoderNameDisplayAction() const;

    QCheckBox* encoderNamesCheckBox() const { return encoderNamesCheckBox_; }

protected:
    QNLDisplayControlNameActionEditorView(const QString& checkBoxTitle, QNLActionContainer& container,
                                          QWidget* parent);
    // Checks the box and stores a new function.
    void checkAndStoreNewFunction();
    // Showing the editor's tab shows the container's function again: another
    // tab may have replaced it since.
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* encoderNamesCheckBox_ = nullptr;
};

// 0x100002: the names of the encoders above an LCD line.
class QNLLCDDisplayEncoderNameActionEditorView : public QNLDisplayControlNameActionEditorView {
    Q_OBJECT
public:
    explicit QNLLCDDisplayEncoderNameActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);
    std::int32_t actionType() const override;
    std::unique_ptr<QNLAction> makeCustomEncoderNameDisplayAction() const override;
};

// 0x100006: the names of the buttons below an LCD line.
class QNLLCDDisplayButtonNameActionEditorView : public QNLDisplayControlNameActionEditorView {
    Q_OBJECT
public:
    explicit QNLLCDDisplayButtonNameActionEditorView(QNLActionContainer& container, QWidget* parent = nullptr);
    std::int32_t actionType() const override;
    std::unique_ptr<QNLAction> makeCustomEncoderNameDisplayAction() const override;
};

// 0x100402: three lines of encoder names on an LCD button of the unit with
// rows of LCD buttons, each from the data group chosen for it.
class QNLSpanloLCDDisplayEncoderNameActionEditorView : public QNLDisplayControlNameActionEditorView {
    Q_OBJECT
public:
    static constexpr int kLinePopupTags[] = {5, 6, 7};
    // The data groups the lines offer, after "None".
    static constexpr std::int32_t kFirstLineGroup = 30;
    static constexpr std::int32_t kLastLineGroup = 35;

    explicit QNLSpanloLCDDisplayEncoderNameActionEditorView(QNLActionContainer& container,
                                                            QWidget* parent = nullptr);
    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override;
    // `makeEncoderNameDisplayAction`: the tags of the three chosen items.
    std::unique_ptr<QNLAction> makeCustomEncoderNameDisplayAction() const override;

    // Lines 1, 2 and 3.
    const std::array<ui::PopUpButton*, 3>& linePopups() const { return linePopups_; }

private:
    std::array<ui::PopUpButton*, 3> linePopups_ {};
};

// 0x101100: the panel's LCD line, in the mode chosen (0 the bank's
// parameter names, 1 the F key and parameter).
class QNLFramoraLCDDisplayButtonNameActionEditorView : public QNLDisplayControlNameActionEditorView {
    Q_OBJECT
public:
    static constexpr int kModeRadioGroupTag = 5;

    explicit QNLFramoraLCDDisplayButtonNameActionEditorView(QNLActionContainer& container,
                                                            QWidget* parent = nullptr);
    void updateActionWithDataFromSender(int tag) override;
    void updateForNewAction() override;
    std::int32_t actionType() const override;
    std::unique_ptr<QNLAction> makeCustomEncoderNameDisplayAction() const override;

    ui::Matrix* modeRadioGroup() const { return modeRadioGroup_; }

private:
    ui::Matrix* modeRadioGroup_ = nullptr;
};

} // namespace editor::inspector
