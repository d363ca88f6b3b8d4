// QNLKeystrokeEntryView: the field of the key-sequence editors that shows
// the keystroke at the cursor and captures new ones. A key typed into it is
// not text: it becomes a keystroke (name, virtual key code, four modifier
// flags, KeystrokeCapture.h) that the view shows and reports through
// keystrokeEntered. A key without a virtual key code beeps and is not
// reported.
//
// The field claims every key while it has focus: it accepts the shortcut
// override so that no menu shortcut takes a key (Ctrl+K is typed here),
// and Tab and Backtab are captured instead of moving the focus.
//
// Locked (the keyset lock, from "QNLLockStateChange" or setLocked), it
// takes no focus and drops keys. Main thread only; it observes the default
// notification centre for its lifetime.
#pragma once

#include "editor/inspector/KeystrokeCapture.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace editor::inspector {

class QNLKeystrokeEntryView : public QWidget {
    Q_OBJECT
public:
    explicit QNLKeystrokeEntryView(QWidget* parent = nullptr);
    ~QNLKeystrokeEntryView() override;

    // The shown text (`insertText:`); " " at creation.
    QString string() const { return string_; }
    void setString(const QString& string);

    bool isLocked() const { return locked_; }
    void setLocked(bool locked);

    QSize sizeHint() const override;

Q_SIGNALS:
    void keystrokeEntered(const editor::inspector::CapturedKeystroke& keystroke);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QString string_ = QStringLiteral(" ");
    QColor bgColor_ = QColor(128, 128, 128);
    bool locked_ = false;
};

} // namespace editor::inspector
