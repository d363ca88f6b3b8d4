/*
 * Keeps a record of the application in front that can be polled. observe() takes a first reading
 * and then subscribes to the desktop; later activations pass through newFrontApp(), which sets the
 * changed flag and stores the new values. The CFWorkspace functions reach that record through the
 * singleton, and of these only the one returning both values clears the flag.
 */
#include "driver/core/QNL_Driver_FrontAppObserver.h"

#include "platform/base/CurrentInstance.h"
#include "platform/desktop/Desktop.h"
#include "platform/runloop/RunLoop.h"

namespace {

using Current = platform::CurrentInstance<QNL_Driver_FrontAppObserver>;

// The desktop and observer that frontAppObserver() makes on first use; they
// live until the process ends, as the driver's singletons do.
struct OwnedObserver {
    std::unique_ptr<platform::desktop::Desktop> desktop;
    // Declared after the desktop, so it is destroyed first: the observer holds a reference to that
    // desktop.
    std::unique_ptr<QNL_Driver_FrontAppObserver> observer;
};

} // namespace

QNL_Driver_FrontAppObserver::QNL_Driver_FrontAppObserver(platform::desktop::Desktop& desktop) : desktop_(desktop)
{
    Current::set(this);
}

QNL_Driver_FrontAppObserver::~QNL_Driver_FrontAppObserver()
{
    // The subscription's callback captures this, so it ends before the members it writes to are
    // gone.
    observation_.reset();
    Current::release(this);
}

QNL_Driver_FrontAppObserver* QNL_Driver_FrontAppObserver::frontAppObserver()
{
    if (!Current::get()) {
        static OwnedObserver owned;
        // An observer left from an earlier call still refers to the old desktop, so it goes before
        // that desktop is replaced.
        owned.observer.reset();
        owned.desktop = platform::desktop::makeDesktop();
        owned.observer = std::make_unique<QNL_Driver_FrontAppObserver>(*owned.desktop);
    }
    return Current::get();
}

void QNL_Driver_FrontAppObserver::observe()
{
    collectFrontAppInfo(desktop_.frontApplication());
    frontAppChanged_ = true;
    // A repeated call replaces the subscription that the earlier one made.
    observation_ = desktop_.observeActivations(platform::RunLoop::current(),
                                               [this](const auto& application) { newFrontApp(application); });
}

void QNL_Driver_FrontAppObserver::newFrontApp(const std::optional<platform::desktop::Application>& application)
{
    frontAppChanged_ = true;
    collectFrontAppInfo(application);
}

void QNL_Driver_FrontAppObserver::collectFrontAppInfo(const std::optional<platform::desktop::Application>& application)
{
    if (!application)
        return;
    // An empty identifier is stored as none, so a recorded bundle identifier is not empty.
    bundleID_ = application->bundleIdentifier.empty() ? std::nullopt : std::optional(application->bundleIdentifier);
    signature_ = application->signature;
}

void CFWorkspace_StartObservingFrontApplication(QNL_Driver_FrontAppObserver::Callback callback)
{
    QNL_Driver_FrontAppObserver* observer = QNL_Driver_FrontAppObserver::frontAppObserver();
    observer->setCallback(callback);
    observer->observe();
}

bool CFWorkspace_FrontApplicationSignatureAndID(std::uint32_t* signature, std::optional<std::string>* bundleID)
{
    QNL_Driver_FrontAppObserver* observer = QNL_Driver_FrontAppObserver::frontAppObserver();
    if (!observer->frontAppChanged())
        return false;
    observer->setFrontAppChanged(false);
    if (signature)
        *signature = observer->signature();
    if (bundleID)
        *bundleID = observer->bundleID();
    return true;
}

std::uint32_t CFWorkspace_FrontApplicationSignature()
{
    return QNL_Driver_FrontAppObserver::frontAppObserver()->signature();
}

bool CFWorkspace_FrontApplicationBundleID(std::string* bundleID)
{
    // Leaves the changed flag alone, so reading here does not use up a change the poll has yet to
    // see.
    const auto& recorded = QNL_Driver_FrontAppObserver::frontAppObserver()->bundleID();
    if (!recorded)
        return false;
    if (bundleID)
        *bundleID = *recorded;
    return true;
}
