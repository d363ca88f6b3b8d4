/*
 * Presents desktop windows as a two-level accessibility tree: applications, and windows without
 * children. No tree is stored; an element's number carries its process and window ids, and
 * resolve() asks the desktop afresh on each call, so answers follow the desktop as it changes. The
 * system-wide element has no process, so methods that support it test for it before they resolve.
 * Setting "AXMain" true and performing "AXRaise" both end in the same desktop request.
 */
#include "platform/accessibility/X11Accessibility.h"

#include "platform/desktop/Desktop.h"

#include <algorithm>

namespace platform::ax {

namespace {

// Element numbers: process id in the high 32 bits, window id in the low 32
// (0 for the application itself); the system-wide element is 1.
constexpr std::uint64_t kSystemWide = 1;

// Process 5 with window 7 gives (5 << 32) | 7 = 21474836487. The window id has to fit in 32 bits,
// or it would spill into the process id.
Element elementFor(int pid, std::uint64_t window) { return Element { (std::uint64_t(pid) << 32) | window }; }

// Columns: element kind's attribute names, in the order they are listed.
const std::vector<std::string> kApplicationAttributes { "AXRole", "AXTitle", "AXWindows", "AXMainWindow" };
// Has to agree with the names copyAttributeValue() answers for a window; a name added there is not
// listed until it is added here.
const std::vector<std::string> kWindowAttributes { "AXRole", "AXTitle", "AXPosition", "AXSize", "AXMain",
                                                   "AXParent", "AXChildren" };

} // namespace

// What an element number stood for at the moment of one call. The windows are filled in for both
// kinds of element; an empty `window` means the application itself.
struct X11Accessibility::Target {
    int pid = 0;
    std::vector<desktop::WindowInfo> windows;
    std::optional<desktop::WindowInfo> window; // set for a window element
};

X11Accessibility::X11Accessibility(std::unique_ptr<desktop::Desktop> desktop) : desktop_(std::move(desktop)) {}

// Defined here, where Desktop is a complete type, because destroying desktop_ deletes it.
X11Accessibility::~X11Accessibility() = default;

// Does not ask whether the process exists; a pid of zero or less gives the empty element.
Element X11Accessibility::applicationElement(int pid) { return pid > 0 ? elementFor(pid, 0) : Element {}; }

Element X11Accessibility::systemWideElement() { return Element { kSystemWide }; }

// Splits the number and looks the window up again, so a handle to a closed window yields nullopt.
// An application resolves even when it has no windows.
std::optional<X11Accessibility::Target> X11Accessibility::resolve(Element element)
{
    const int pid = static_cast<int>(element.id >> 32);
    const std::uint64_t window = element.id & 0xFFFFFFFFu;
    // Also rejects the system-wide element, whose high half is 0.
    if (pid <= 0)
        return std::nullopt;
    Target t { pid, desktop_->windowsOfApplication(pid), std::nullopt };
    if (window == 0)
        return t;
    for (const auto& w : t.windows) {
        if (w.id == window)
            t.window = w;
    }
    if (!t.window)
        return std::nullopt; // the window has gone
    return t;
}

AXError X11Accessibility::copyAttributeValue(Element element, std::string_view attribute, Value& out)
{
    // Has to come before resolve(), which would turn this element into InvalidElement.
    if (element.id == kSystemWide) {
        if (attribute == "AXRole") {
            out = Value::string("AXSystemWide");
            return AXError::Success;
        }
        if (attribute != "AXFocusedApplication")
            return AXError::AttributeUnsupported;
        auto front = desktop_->frontApplication();
        // A front window without a known process cannot be expressed as an element, so it counts
        // as no value.
        if (!front || front->pid <= 0)
            return AXError::NoValue;
        out = Value::element(elementFor(front->pid, 0));
        return AXError::Success;
    }
    auto target = resolve(element);
    if (!target)
        return AXError::InvalidElement;
    if (!target->window) {
        if (attribute == "AXRole") {
            out = Value::string("AXApplication");
        } else if (attribute == "AXTitle") {
            // The name comes from a separate lookup that can fail although the element resolved.
            auto app = desktop_->applicationForPid(target->pid);
            if (!app)
                return AXError::NoValue;
            out = Value::string(app->name);
        } else if (attribute == "AXWindows" || attribute == "AXMainWindow") {
            Value::Array list;
            for (const auto& w : target->windows) {
                // One loop serves both names: "AXWindows" takes each window, "AXMainWindow" just
                // those marked main.
                if (attribute == "AXWindows" || w.main)
                    list.push_back(Value::element(elementFor(target->pid, w.id)));
            }
            // Guards the front() below, which needs at least one entry. An empty "AXWindows" is
            // still a valid answer.
            if (attribute == "AXMainWindow" && list.empty())
                return AXError::NoValue;
            out = attribute == "AXWindows" ? Value::array(std::move(list)) : list.front();
        } else {
            return AXError::AttributeUnsupported;
        }
        return AXError::Success;
    }
    // Refers into `target`, which lives to the end of the call. Position and size come from
    // different calls, so a window that moves or resizes in between can give a mismatched pair.
    const desktop::WindowInfo& w = *target->window;
    if (attribute == "AXRole")
        out = Value::string("AXWindow");
    else if (attribute == "AXTitle")
        out = Value::string(w.title);
    else if (attribute == "AXPosition")
        out = Value::point(w.frame.origin);
    else if (attribute == "AXSize")
        out = Value::size(w.frame.size);
    else if (attribute == "AXMain")
        out = Value::boolean(w.main);
    else if (attribute == "AXParent")
        out = Value::element(elementFor(target->pid, 0));
    else if (attribute == "AXChildren")
        out = Value::array({});
    else
        return AXError::AttributeUnsupported;
    return AXError::Success;
}

AXError X11Accessibility::copyMultipleAttributeValues(Element element, std::span<const std::string> attributes,
                                                         std::vector<Value>& out)
{
    // Tested once up front, so a closed window fails the whole batch with InvalidElement.
    if (element.id != kSystemWide && !resolve(element))
        return AXError::InvalidElement;
    return copyEachAttributeValue(element, attributes, out);
}

AXError X11Accessibility::copyAttributeNames(Element element, std::vector<std::string>& out)
{
    if (element.id == kSystemWide) {
        out = { "AXRole", "AXFocusedApplication" };
        return AXError::Success;
    }
    auto target = resolve(element);
    if (!target)
        return AXError::InvalidElement;
    out = target->window ? kWindowAttributes : kApplicationAttributes;
    return AXError::Success;
}

AXError X11Accessibility::setAttributeValue(Element element, std::string_view attribute, const Value& value)
{
    // The system-wide element does not resolve, so setting anything on it gives InvalidElement.
    auto target = resolve(element);
    if (!target)
        return AXError::InvalidElement;
    if (!target->window || attribute != "AXMain")
        return AXError::AttributeUnsupported;
    // A value with no boolean reading, such as a string, is refused; nonzero numbers pass as true.
    if (!value.asBoolean())
        return AXError::IllegalArgument;
    if (!*value.asBoolean())
        return AXError::Success; // another window becomes main only when it is asked to
    return desktop_->makeWindowMain(target->pid, target->window->id) ? AXError::Success : AXError::CannotComplete;
}

AXError X11Accessibility::copyActionNames(Element element, std::vector<std::string>& out)
{
    auto target = resolve(element);
    if (!target)
        return AXError::InvalidElement;
    out.clear();
    // Applications succeed with an empty list.
    if (target->window)
        out.push_back("AXRaise");
    return AXError::Success;
}

AXError X11Accessibility::performAction(Element element, std::string_view action)
{
    auto target = resolve(element);
    if (!target)
        return AXError::InvalidElement;
    if (!target->window || action != "AXRaise")
        return AXError::ActionUnsupported;
    // The same request as setting "AXMain" to true, with the same CannotComplete when the desktop
    // declines.
    return desktop_->makeWindowMain(target->pid, target->window->id) ? AXError::Success : AXError::CannotComplete;
}

AXError X11Accessibility::copyElementAtPosition(Element application, Point point, Element& out)
{
    if (application.id == kSystemWide) {
        // Considers windows of all processes, so the result may belong to any of them.
        auto found = desktop_->windowAtPoint(point);
        if (!found)
            return AXError::NoValue;
        out = elementFor(found->pid, found->window.id);
        return AXError::Success;
    }
    // Only the process half is used, so a window element searches its whole application. As
    // resolve() is skipped, an unknown process gives NoValue, not InvalidElement.
    const int pid = static_cast<int>(application.id >> 32);
    if (pid <= 0)
        return AXError::NoValue;
    for (const auto& w : desktop_->windowsOfApplication(pid)) {
        // Where windows overlap, the first in the desktop's order is taken.
        if (w.frame.contains(point)) {
            out = elementFor(pid, w.id);
            return AXError::Success;
        }
    }
    return AXError::NoValue;
}

AXError X11Accessibility::processIdOfElement(Element element, int& pid)
{
    if (element.id == kSystemWide)
        return AXError::IllegalArgument;
    // The pid could be read from the number alone; resolving first makes a closed window answer
    // InvalidElement.
    auto target = resolve(element);
    if (!target)
        return AXError::InvalidElement;
    pid = target->pid;
    return AXError::Success;
}

} // namespace platform::ax
