#include "editor/ui/RunLoopBridge.h"

#include "platform/clock/Clock.h"
#include "platform/runloop/RunLoop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>

namespace editor::ui {

void RunLoopBridge::LaterDelete::operator()(QSocketNotifier* notifier) const
{
    notifier->setEnabled(false);
    notifier->deleteLater();
}

RunLoopBridge::RunLoopBridge(platform::RunLoop& loop, QObject* parent)
    : QObject(parent), loop_(loop), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &RunLoopBridge::runPass);
    loop_.setHostChangeCallback([this] { loopChanged(); });
    // A window shown or hidden may start or end an application-modal run.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    sync();
}

RunLoopBridge::~RunLoopBridge()
{
    loop_.setHostChangeCallback({});
}

platform::RunLoopMode RunLoopBridge::servedMode()
{
    const auto windows = QGuiApplication::allWindows();
    const bool modal = std::any_of(windows.begin(), windows.end(), [](const QWindow* window) {
        return window->isVisible() && window->modality() == Qt::ApplicationModal;
    });
    return modal ? platform::RunLoopMode::Modal : platform::RunLoopMode::Default;
}

std::vector<platform::HostDescriptor> RunLoopBridge::notifiedDescriptors() const
{
    std::vector<platform::HostDescriptor> descriptors;
    for (const auto& [fd, notifiers] : notifiers_)
        descriptors.push_back({fd, notifiers.read != nullptr, notifiers.write != nullptr});
    return descriptors;
}

bool RunLoopBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        const bool isWindow = watched->isWidgetType() ? static_cast<QWidget*>(watched)->isWindow()
                                                      : watched->isWindowType();
        if (isWindow)
            loopChanged();
    }
    return QObject::eventFilter(watched, event);
}

// Called inside the loop's own changes, and while a window is being shown
// or hidden: the look waits until the change is complete. Also during a
// pass: a modal run that a callback starts runs Qt's loop inside the pass,
// and what changes meanwhile must not wait for the pass to end.
void RunLoopBridge::loopChanged()
{
    if (syncPending_)
        return;
    syncPending_ = true;
    QMetaObject::invokeMethod(this, &RunLoopBridge::sync, Qt::QueuedConnection);
}

void RunLoopBridge::sync()
{
    syncPending_ = false;
    const auto wanted = loop_.hostDescriptors(servedMode());
    for (auto it = notifiers_.begin(); it != notifiers_.end();) {
        const bool kept = std::any_of(wanted.begin(), wanted.end(),
                                      [fd = it->first](const auto& d) { return d.fd == fd; });
        it = kept ? std::next(it) : notifiers_.erase(it);
    }
    for (const platform::HostDescriptor& d : wanted) {
        Notifiers& notifiers = notifiers_[d.fd];
        syncNotifier(notifiers.read, d.fd, d.read, QSocketNotifier::Read);
        syncNotifier(notifiers.write, d.fd, d.write, QSocketNotifier::Write);
    }
    syncTimer();
}

void RunLoopBridge::syncNotifier(Notifier& notifier, int fd, bool wanted, int type)
{
    if (!wanted) {
        notifier.reset();
        return;
    }
    if (notifier)
        return;
    notifier.reset(new QSocketNotifier(fd, static_cast<QSocketNotifier::Type>(type), this));
    connect(notifier.get(), &QSocketNotifier::activated, this, &RunLoopBridge::runPass);
}

void RunLoopBridge::syncTimer()
{
    const double next = loop_.nextFireDate(servedMode());
    if (!std::isfinite(next)) {
        timer_->stop();
        return;
    }
    // Rounded up, so that the pass finds the timer due.
    const double milliseconds = std::ceil((next - platform::absoluteTime()) * 1000.0);
    timer_->start(static_cast<int>(std::clamp(milliseconds, 0.0, double(INT_MAX))));
}

void RunLoopBridge::runPass()
{
    ++passes_;
    loop_.runOnce(servedMode(), 0);
    sync();
}

} // namespace editor::ui
