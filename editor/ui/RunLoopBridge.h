// RunLoopBridge: serves the thread's platform run loop from Qt's event loop,
// so that the platform's timers and descriptor sources (message ports,
// sockets, signals) run while QApplication::exec() or a modal
// QDialog::exec() runs.
//
// The bridge keeps one QSocketNotifier per descriptor and direction that a
// pass of the served mode waits on, and one single-shot QTimer for the
// mode's next fire date. When one of them fires it runs one pass of the
// loop (RunLoop::runOnce, without waiting) and looks again; it also looks
// again whenever the loop reports a change of its sources. Nothing spins and
// nothing polls at a fixed interval.
//
// The served mode is Default, and Modal while an application-modal window
// is shown: then only common-mode sources run, and default-mode ones (the
// editor's message port and its retry timer) wait until the window closes.
// A window-modal dialog blocks nothing.
//
// Lifetime: make the bridge on the loop's thread after the QApplication and
// destroy it before either; it is the loop's one host (it takes the loop's
// host-change callback). Main thread only.
#pragma once

#include <QObject>

#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace platform {
class RunLoop;
enum class RunLoopMode;
struct HostDescriptor;
} // namespace platform

namespace editor::ui {

class RunLoopBridge : public QObject {
    Q_OBJECT

public:
    explicit RunLoopBridge(platform::RunLoop& loop, QObject* parent = nullptr);
    ~RunLoopBridge() override;

    // Modal while an application-modal window is visible, else Default.
    static platform::RunLoopMode servedMode();

    // The descriptors that have a notifier now, in descriptor order.
    std::vector<platform::HostDescriptor> notifiedDescriptors() const;
    // Passes run so far (each notifier or timer that fired runs one).
    int passes() const { return passes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Qt deletes a notifier later: one may be removed from inside its own
    // activation.
    struct LaterDelete {
        void operator()(QSocketNotifier* notifier) const;
    };
    using Notifier = std::unique_ptr<QSocketNotifier, LaterDelete>;
    struct Notifiers {
        Notifier read;
        Notifier write;
    };

    void loopChanged();
    void sync();
    void syncNotifier(Notifier& notifier, int fd, bool wanted, int type);
    void syncTimer();
    void runPass();

    platform::RunLoop& loop_;
    std::map<int, Notifiers> notifiers_;
    QTimer* timer_;
    int passes_ = 0;
    bool syncPending_ = false;
};

} // namespace editor::ui
