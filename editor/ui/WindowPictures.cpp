/*
 * Watches the application's events and saves a picture of each named window after it is shown. A
 * Show event puts the window on a waiting list, its first Paint takes it off and queues take(),
 * which grabs the window and writes the PNG. A Hide before that paint takes it off without a
 * picture. Windows are held by QPointer throughout, since one may be destroyed between these
 * steps.
 */
#include "editor/ui/WindowPictures.h"

#include "platform/bundle/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QSaveFile>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace editor::ui {

// An empty name does not clear a name set earlier.
void setWindowNames(QWidget& window, const QString& nibName, const QString& frameAutosaveName)
{
    if (!nibName.isEmpty())
        window.setProperty(kNibNameProperty, nibName);
    if (!frameAutosaveName.isEmpty())
        window.setProperty(kFrameAutosaveNameProperty, frameAutosaveName);
}

QString pictureName(const QWidget& window)
{
    const QString autosaveName = window.property(kFrameAutosaveNameProperty).toString();
    return autosaveName.isEmpty() ? window.property(kNibNameProperty).toString() : autosaveName;
}

WindowPictures::WindowPictures(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder))
{
    // Creates missing parent folders too.
    QDir().mkpath(folder_);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

// The caller owns the result unless `parent` does.
WindowPictures* WindowPictures::fromEnvironment(QObject* parent)
{
    const char* folder = std::getenv("VYR7K_SCREENSHOT_DIR");
    if (!folder || !*folder)
        return nullptr;
    return new WindowPictures(QString::fromLocal8Bit(folder), parent);
}

bool WindowPictures::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // isWidgetType() is what makes the cast below valid, as the filter sees events of every kind
    // of object.
    if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::Paint) && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        auto found = std::find(waiting_.begin(), waiting_.end(), window);
        if (type == QEvent::Show && window->isWindow() && !pictureName(*window).isEmpty()) {
            // A second Show before the first paint adds no second entry, so one picture results.
            if (found == waiting_.end())
                waiting_.emplace_back(window);
        } else if (found != waiting_.end() && type != QEvent::Show) {
            waiting_.erase(found);
            // After the paint event has been handled, so that grab() paints
            // the window afresh rather than inside its own paint.
            if (type == QEvent::Paint)
                QMetaObject::invokeMethod(this, [this, w = QPointer<QWidget>(window)] { take(w); }, Qt::QueuedConnection);
        }
    }
    // Entries of windows destroyed while waiting have become null and are dropped here.
    std::erase_if(waiting_, [](const QPointer<QWidget>& w) { return w.isNull(); });
    return QObject::eventFilter(watched, event);
}

void WindowPictures::take(QPointer<QWidget> window)
{
    // The call was queued, so the window may be gone or hidden by now.
    if (!window || !window->isVisible())
        return;
    const QString name = pictureName(*window) + ".png";
    if (!platform::paths::isSafeComponent(name.toStdString()))
        return; // a name that is not one file name
    const QString path = QDir(folder_).filePath(name);
    // QSaveFile replaces the target only at commit(), so a failed grab or write leaves an earlier
    // picture whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !window->grab().save(&file, "PNG") || !file.commit())
        return;
    Q_EMIT pictureWritten(path);
}

} // namespace editor::ui
