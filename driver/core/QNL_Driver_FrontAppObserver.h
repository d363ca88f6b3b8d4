// QNL_Driver_FrontAppObserver: records the application that became active.
//
// The driver selects its keyset by the application in front. The observer
// listens for the desktop's activation events and records the signature and
// bundle identifier of the application that became active, with a changed
// flag; it does not react itself. The I/O processor polls the wrapper
// functions below from its periodic work and switches keysets when they
// report a change.
//
// Every activation counts, also of the same application again; two
// activations between polls are reported once, with the later application.
// observe() records the application in front at once, so the first poll
// after it reports that application. An activation without an application
// sets the changed flag and keeps the previous values.
//
// The observer is a singleton: frontAppObserver() makes it on first use on
// the desktop that VYR7K_DESKTOP names; a test makes its own on a fake
// desktop, which is then the singleton until it is destroyed. Events arrive
// on the run loop that was current when observing started. One thread; no
// locks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::desktop {
class ActivationObservation;
class Desktop;
struct Application;
} // namespace platform::desktop

class QNL_Driver_FrontAppObserver {
public:
    // Stored when observing starts; the observer never calls it.
    using Callback = void (*)(std::uint32_t signature, const std::string* bundleID);

    explicit QNL_Driver_FrontAppObserver(platform::desktop::Desktop& desktop);
    virtual ~QNL_Driver_FrontAppObserver();
    QNL_Driver_FrontAppObserver(const QNL_Driver_FrontAppObserver&) = delete;
    QNL_Driver_FrontAppObserver& operator=(const QNL_Driver_FrontAppObserver&) = delete;

    static QNL_Driver_FrontAppObserver* frontAppObserver();

    // Records the application in front now, sets the changed flag and
    // listens for activations.
    void observe();

    const std::optional<std::string>& bundleID() const { return bundleID_; }
    // '????' for an application without a signature.
    std::uint32_t signature() const { return signature_; }
    Callback callback() const { return callback_; }
    void setCallback(Callback callback) { callback_ = callback; }
    bool frontAppChanged() const { return frontAppChanged_; }
    void setFrontAppChanged(bool changed) { frontAppChanged_ = changed; }

private:
    void newFrontApp(const std::optional<platform::desktop::Application>& application);
    void collectFrontAppInfo(const std::optional<platform::desktop::Application>& application);

    platform::desktop::Desktop& desktop_;
    std::optional<std::string> bundleID_;
    std::uint32_t signature_ = 0;
    Callback callback_ = nullptr;
    bool frontAppChanged_ = false;
    std::unique_ptr<platform::desktop::ActivationObservation> observation_;
};

// The driver's access to the observer singleton.
void CFWorkspace_StartObservingFrontApplication(QNL_Driver_FrontAppObserver::Callback callback);
// When an application was recorded since the last call: clears the flag,
// writes its signature and bundle identifier (none when it has none) and
// returns true; otherwise writes nothing and returns false.
bool CFWorkspace_FrontApplicationSignatureAndID(std::uint32_t* signature, std::optional<std::string>* bundleID);
std::uint32_t CFWorkspace_FrontApplicationSignature();
// Writes the recorded bundle identifier and returns true when there is one.
bool CFWorkspace_FrontApplicationBundleID(std::string* bundleID);
