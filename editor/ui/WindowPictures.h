// WindowPictures: with VYR7K_SCREENSHOT_DIR set, a PNG of every editor
// window that is shown, written into that folder once the window has been
// painted, for tests and the demo to look at.
//
// A window is known by two dynamic properties that its view sets (see
// setWindowNames): "frameAutosaveName" and "nibName". The picture is named
// after the autosave name ("QNLMainWindPos.png"), else the nib name
// ("installWindow.png"); windows with neither (menus, tool tips) get none.
// A window gets one picture each time it is shown; a later picture of the
// same name replaces the earlier.
//
// Lifetime: one object after the QApplication (it filters the
// application's events); main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace editor::ui {

inline constexpr const char* kNibNameProperty = "nibName";
inline constexpr const char* kFrameAutosaveNameProperty = "frameAutosaveName";

// Sets the names under which `window` is known (an empty name leaves that
// property unset).
void setWindowNames(QWidget& window, const QString& nibName, const QString& frameAutosaveName);
// The picture's name without ".png": the autosave name, else the nib name.
QString pictureName(const QWidget& window);

class WindowPictures : public QObject {
    Q_OBJECT

public:
    // Writes into `folder`.
    explicit WindowPictures(QString folder, QObject* parent = nullptr);
    // From VYR7K_SCREENSHOT_DIR; none when it is unset or empty.
    static WindowPictures* fromEnvironment(QObject* parent = nullptr);

    const QString& folder() const { return folder_; }

Q_SIGNALS:
    // A picture was written to `path`.
    void pictureWritten(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(QPointer<QWidget> window);

    QString folder_;
    // Shown windows still waiting for their first paint.
    std::vector<QPointer<QWidget>> waiting_;
};

} // namespace editor::ui
