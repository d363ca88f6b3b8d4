/*
 * Plays a desktop inside the process, with windows read from an accessibility tree.
 * addApplication() enters an application both in applications_ and in the tree, and activate()
 * moves the front in both before it notifies the observers. Window queries go to the tree each
 * time, so titles, frames and the main flag are those of the moment.
 */
#include "platform/desktop/InProcessDesktop.h"

#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/runloop/RunLoop.h"

#include <algorithm>

namespace platform::desktop {

// Enters itself in the desktop's observers_ and leaves it on destruction, so the desktop must
// outlive its observations.
class InProcessDesktop::Observation final : public ActivationObservation {
public:
    Observation(InProcessDesktop& desktop, RunLoop& loop, ActivationCallback callback)
        : desktop_(desktop), loop_(loop), callback_(std::move(callback))
    {
        desktop_.observers_.push_back(this);
    }
    ~Observation() override { desktop_.observers_.remove(this); }

    void deliver(std::optional<Application> app)
    {
        // Timers that are no longer valid are cleared here, at the next delivery, which keeps
        // pending_ from growing with each activation.
        std::erase_if(pending_, [](const std::unique_ptr<Timer>& t) { return !t->isValid(); });
        // The callback runs from the run loop, not inside activate(). The application is captured
        // by value, so two quick activations report two applications, each as it was then.
        pending_.push_back(loop_.addTimer(0, 0, [this, app] { callback_(app); }));
    }

private:
    InProcessDesktop& desktop_;
    RunLoop& loop_;
    ActivationCallback callback_;
    std::vector<std::unique_ptr<Timer>> pending_;
};

InProcessDesktop::InProcessDesktop(ax::InProcessAccessibility& tree) : tree_(tree) {}

InProcessDesktop::~InProcessDesktop() = default;

void InProcessDesktop::addApplication(const Application& application)
{
    applications_.push_back(application);
    tree_.addApplication(application.pid, application.name);
}

bool InProcessDesktop::activate(std::string_view bundleIdentifier)
{
    auto it = std::find_if(applications_.begin(), applications_.end(),
                           [&](const Application& a) { return a.bundleIdentifier == bundleIdentifier; });
    if (it == applications_.end())
        return false;
    front_ = static_cast<std::size_t>(it - applications_.begin());
    tree_.setFrontApplication(it->pid);
    for (Observation* o : observers_)
        o->deliver(*it);
    return true;
}

std::optional<Application> InProcessDesktop::frontApplication()
{
    if (!front_)
        return std::nullopt;
    return applications_[*front_];
}

std::unique_ptr<ActivationObservation> InProcessDesktop::observeActivations(RunLoop& loop, ActivationCallback callback)
{
    return std::make_unique<Observation>(*this, loop, std::move(callback));
}

std::vector<WindowInfo> InProcessDesktop::windowsOfApplication(int pid)
{
    std::vector<WindowInfo> out;
    ax::Value windows;
    if (tree_.copyAttributeValue(tree_.applicationElement(pid), "AXWindows", windows) != ax::AXError::Success
        || !windows.asArray())
        return out;
    for (const ax::Value& w : *windows.asArray()) {
        auto element = w.asElement();
        if (!element)
            continue;
        // Attributes that cannot be read leave the defaults of WindowInfo, so a window without a
        // title is still listed.
        WindowInfo info;
        info.id = element->id;
        ax::Value v;
        if (tree_.copyAttributeValue(*element, "AXTitle", v) == ax::AXError::Success && v.asString())
            info.title = *v.asString();
        if (tree_.copyAttributeValue(*element, "AXPosition", v) == ax::AXError::Success && v.asPoint())
            info.frame.origin = *v.asPoint();
        if (tree_.copyAttributeValue(*element, "AXSize", v) == ax::AXError::Success && v.asSize())
            info.frame.size = *v.asSize();
        if (tree_.copyAttributeValue(*element, "AXMain", v) == ax::AXError::Success)
            info.main = v.asBoolean().value_or(false);
        out.push_back(std::move(info));
    }
    return out;
}

bool InProcessDesktop::makeWindowMain(int pid, std::uint64_t windowId)
{
    // The element is built from the id alone, so this search is what ties the window to `pid`;
    // another application's window gives false.
    for (const auto& w : windowsOfApplication(pid)) {
        if (w.id == windowId)
            return tree_.setAttributeValue(ax::Element { windowId }, "AXMain", ax::Value::boolean(true))
                == ax::AXError::Success;
    }
    return false;
}

std::optional<Application> InProcessDesktop::applicationForPid(int pid)
{
    for (const Application& a : applications_) {
        if (a.pid == pid)
            return a;
    }
    return std::nullopt;
}

std::optional<ApplicationWindow> InProcessDesktop::windowAtPoint(Point point)
{
    // The front application's windows lie above the others, which follow in
    // the order they were added.
    std::vector<int> pids;
    if (front_)
        pids.push_back(applications_[*front_].pid);
    for (const Application& a : applications_) {
        // With A, B and C added and B in front, the order is B, A, C; the test keeps B from being
        // searched twice.
        if (!front_ || a.pid != applications_[*front_].pid)
            pids.push_back(a.pid);
    }
    for (int pid : pids) {
        for (WindowInfo& w : windowsOfApplication(pid)) {
            // The first hit wins, so the result rests on the tree listing an application's windows
            // front to back.
            if (w.frame.contains(point))
                return ApplicationWindow { pid, std::move(w) };
        }
    }
    return std::nullopt;
}

} // namespace platform::desktop
