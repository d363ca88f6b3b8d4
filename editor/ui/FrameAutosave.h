// FrameAutosave: a window's frame kept in the editor's preferences domain
// under "Window Frame " + the window's autosave name, as an array of four
// integers (x, y, width, height; Qt's screen coordinates, y down).
//
//   FrameAutosave::keep(window, "QNLMainWindPos");   // restores, then saves each move
//
// A restored frame that meets no screen is moved onto the primary screen,
// so that a window dragged off every screen can always be found again. A
// stored value of another shape is ignored. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace editor::ui {

class FrameAutosave : public QObject {
    Q_OBJECT

public:
    // Saves the frame of `window` whenever it moves or changes size; lives
    // as long as the window (its child).
    FrameAutosave(QWidget& window, QString name);

    // Restores the stored frame of `window`, then saves it at each change.
    static void keep(QWidget& window, const QString& name);
    static QString keyForName(const QString& name);
    // Moves and sizes `window` to the stored frame; false when none is
    // stored (the window is left as it is).
    static bool restore(QWidget& window, const QString& name);
    [[nodiscard]] static bool save(const QWidget& window, const QString& name);
    // `frame`, or, when it meets none of `screens`, the same size with its
    // top-left corner at the top left of `primary`.
    static QRect repairedFrame(const QRect& frame, const QList<QRect>& screens, const QRect& primary);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QString name_;
};

} // namespace editor::ui
