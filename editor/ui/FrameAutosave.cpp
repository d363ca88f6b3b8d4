/*
 * Stores a window's position and size at each move or resize event and puts them back after
 * checking them. keep() restores first and attaches the event filter afterwards, so no event can
 * overwrite the stored frame before it has been read.
 */
#include "editor/ui/FrameAutosave.h"

#include "ipc/EditorPreferences.h"
#include "platform/prefs/Preferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <array>

namespace editor::ui {

// The window becomes the QObject parent and deletes this object with itself, which is why keep()
// can create it with a bare new.
FrameAutosave::FrameAutosave(QWidget& window, QString name) : QObject(&window), window_(window), name_(std::move(name))
{
    window.installEventFilter(this);
}

// The space after "Frame" is part of the key; a changed prefix would leave frames already stored
// unfound.
QString FrameAutosave::keyForName(const QString& name) { return QStringLiteral("Window Frame ") + name; }

void FrameAutosave::keep(QWidget& window, const QString& name)
{
    restore(window, name);
    new FrameAutosave(window, name);
}

bool FrameAutosave::restore(QWidget& window, const QString& name)
{
    const auto value = platform::Preferences::copyValue(keyForName(name).toStdString(), QNL_EditorPreferencesDomain);
    const platform::PlistArray* parts = value ? value->asArray() : nullptr;
    if (!parts || parts->size() != 4)
        return false;
    std::array<int, 4> numbers {};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto n = (*parts)[i].number<std::int64_t>();
        // Only integers pass, not reals. The bound keeps the conversion to int and the later edge
        // sums in range: 1,000,000 + 1,000,000 still fits an int.
        if ((*parts)[i].type() != platform::Plist::Type::Integer || !n || *n < -1'000'000 || *n > 1'000'000)
            return false;
        numbers[i] = int(*n);
    }
    // Negative positions are fine, as a screen may lie left of the primary one, but an empty size
    // is refused before the window is touched.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return false;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the null QRect stands in, whose top left is (0, 0).
    const QRect frame = repairedFrame(QRect(numbers[0], numbers[1], numbers[2], numbers[3]), screens,
                                      primary ? primary->geometry() : QRect());
    window.move(frame.topLeft());
    window.resize(frame.size());
    return true;
}

bool FrameAutosave::save(const QWidget& window, const QString& name)
{
    // pos() counts the title bar and border, as move() does, and size() leaves them out, as
    // resize() does. Mixing in geometry() would shift the window at each restore.
    const QRect frame(window.pos(), window.size());
    platform::PlistArray parts { platform::Plist::integer(frame.x()), platform::Plist::integer(frame.y()),
                                 platform::Plist::integer(frame.width()), platform::Plist::integer(frame.height()) };
    return platform::Preferences::setValue(keyForName(name).toStdString(), platform::Plist(std::move(parts)),
                                           QNL_EditorPreferencesDomain);
}

QRect FrameAutosave::repairedFrame(const QRect& frame, const QList<QRect>& screens, const QRect& primary)
{
    // Any overlap is enough. On one 1920 x 1080 screen at (0, 0), a 400 x 300 frame at (1900,
    // 1000) stays, while one at (2500, 100) moves to (0, 0).
    for (const QRect& screen : screens)
        if (screen.intersects(frame))
            return frame;
    return QRect(primary.topLeft(), frame.size());
}

bool FrameAutosave::eventFilter(QObject* watched, QEvent* event)
{
    // A failed write is ignored here, so that moving the window goes on undisturbed; the next move
    // or resize tries again.
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        (void)save(window_, name_);
    return QObject::eventFilter(watched, event);
}

} // namespace editor::ui
