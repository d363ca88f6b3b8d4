/*
 * Finds the window and application under a screen point by asking the accessibility service for
 * the element there and climbing its parents until the wanted role appears. The application
 * element then leads through its process id to the desktop service, which supplies the signature
 * and bundle identifier. Both services are made on first use and shared by all later calls. The
 * lookups on elements run inside guarded, so a standard exception becomes the same failure value
 * as a refused question.
 */
#include "editor/app/QNLAXUtilities.h"

#include "platform/log/Log.h"

#include <exception>

namespace editor {

namespace {

using platform::ax::AXError;
using platform::ax::Element;
using platform::ax::Value;

// A parent chain longer than this is a loop of a broken element tree.
constexpr int kMaximumDepth = 256;

// Runs `question`; an exception is logged with the question's name and
// gives `failure`.
template <class Result, class Question>
Result guarded(const char* selector, Result failure, Question&& question)
{
    // The result type is fixed by failure, so question must return something convertible to it.
    // Exceptions not derived from std::exception pass through.
    try {
        return question();
    } catch (const std::exception&) {
        platform::log::error("caught exception in %s", selector);
        return failure;
    }
}

} // namespace

QNLAXUtilities::QNLAXUtilities(AccessibilityFactory accessibility, DesktopFactory desktop)
    : accessibilityFactory_(std::move(accessibility)), desktopFactory_(std::move(desktop))
{
}

QNLAXUtilities::~QNLAXUtilities() = default;

// Tries the given factory, or the platform's maker when there is none, and puts NoAccessibility in
// place of a null result, so callers can use the reference without a test. If a factory throws,
// nothing is stored and the next call tries again.
platform::ax::Accessibility& QNLAXUtilities::accessibility()
{
    if (!accessibility_)
        accessibility_ = accessibilityFactory_ ? accessibilityFactory_() : platform::ax::makeAccessibility();
    if (!accessibility_)
        accessibility_ = std::make_unique<platform::ax::NoAccessibility>();
    return *accessibility_;
}

// Works as accessibility() does, with NoDesktop as the last resort.
platform::desktop::Desktop& QNLAXUtilities::desktop()
{
    if (!desktop_)
        desktop_ = desktopFactory_ ? desktopFactory_() : platform::desktop::makeDesktop();
    if (!desktop_)
        desktop_ = std::make_unique<platform::desktop::NoDesktop>();
    return *desktop_;
}

bool QNLAXUtilities::getAXObjectsUnderMousePtr(QNLAXObjectInfo& info, platform::Point point)
{
    return guarded("getAXObjects:underMousePtr:", false, [&] {
        // Everything is gathered in locals first and copied to info after the last check, which is
        // what keeps info unchanged on failure.
        platform::ax::Accessibility& ax = accessibility();
        Element element;
        if (ax.copyElementAtPosition(ax.systemWideElement(), point, element) != AXError::Success || !element)
            return false;
        const Element window = getAXWindowElementFor(element);
        if (!window)
            return false;
        // A window without a readable title is accepted and leaves the name empty, whereas a
        // missing application title below ends the lookup.
        std::optional<std::string> windowTitle;
        Value v;
        if (ax.copyAttributeValue(window, "AXTitle", v) == AXError::Success && v.asString())
            windowTitle = *v.asString();
        // The climb goes on from the window, since the application is further up the same parent
        // chain.
        const Element application = getAXApplicationElementFor(window);
        if (!application)
            return false;
        if (ax.copyAttributeValue(application, "AXTitle", v) != AXError::Success || !v.asString())
            return false;
        const std::string appTitle = *v.asString();
        // These two do not end the lookup: an unreadable process gives '----' and no bundle
        // identifier.
        const std::uint32_t signature = getSignatureForAXApplication(application);
        std::optional<std::string> bundleID = getBundleIDForAXApplication(application);
        // Position and size are both required, so a window that reports just one of them fails the
        // lookup.
        Value position, size;
        if (ax.copyAttributeValue(window, "AXPosition", position) != AXError::Success || !position.asPoint()
            || ax.copyAttributeValue(window, "AXSize", size) != AXError::Success || !size.asSize())
            return false;
        info.appName = appTitle;
        info.appSignature = signature;
        info.appID = std::move(bundleID);
        info.windowName = std::move(windowTitle);
        info.windowPos = *position.asPoint();
        info.windowSize = *size.asSize();
        return true;
    });
}

// Tests the element itself before its parents, so an element that already has the role is returned
// as it is. A null element skips the loop and gives none; so does a chain in which 256 elements
// have been tested without a match.
Element QNLAXUtilities::ancestorWithRole(Element element, std::string_view role)
{
    platform::ax::Accessibility& ax = accessibility();
    for (int depth = 0; element && depth < kMaximumDepth; ++depth) {
        Value v;
        // A role that cannot be read ends the climb; going on could pass the wanted element and
        // return one further up.
        if (ax.copyAttributeValue(element, "AXRole", v) != AXError::Success || !v.asString())
            return {};
        if (*v.asString() == role)
            return element;
        if (ax.copyAttributeValue(element, "AXParent", v) != AXError::Success || !v.asElement())
            return {};
        element = *v.asElement();
    }
    return {};
}

Element QNLAXUtilities::getAXWindowElementFor(Element element)
{
    return guarded("getAXWindowElementFor:", Element {}, [&] { return ancestorWithRole(element, "AXWindow"); });
}

Element QNLAXUtilities::getAXApplicationElementFor(Element element)
{
    return guarded("getAXApplicationElementFor:", Element {},
                   [&] { return ancestorWithRole(element, "AXApplication"); });
}

std::optional<platform::desktop::Application> QNLAXUtilities::getInfoForAXApplication(Element application)
{
    return guarded("getInfoForAXApplication:", std::optional<platform::desktop::Application> {},
                   [&]() -> std::optional<platform::desktop::Application> {
                       int pid = 0;
                       // A process id of 0 or below names no single process, so the desktop is not
                       // asked about it.
                       if (accessibility().processIdOfElement(application, pid) != AXError::Success || pid <= 0)
                           return std::nullopt;
                       return desktop().applicationForPid(pid);
                   });
}

std::uint32_t QNLAXUtilities::getSignatureForAXApplication(Element application)
{
    return guarded("getSignatureForAXApplication:", kUnreadableSignature, [&] {
        // The inner call has its own guard, so a failure there arrives as an empty result and
        // gives '----'.
        const auto info = getInfoForAXApplication(application);
        return info ? info->signature : kUnreadableSignature;
    });
}

std::optional<std::string> QNLAXUtilities::getBundleIDForAXApplication(Element application)
{
    return guarded("getBundleIDForAXApplication:", std::optional<std::string> {},
                   [&]() -> std::optional<std::string> {
                       const auto info = getInfoForAXApplication(application);
                       // An empty identifier is turned into none, so callers have one case to
                       // test.
                       if (!info || info->bundleIdentifier.empty())
                           return std::nullopt;
                       return info->bundleIdentifier;
                   });
}

std::optional<platform::Point> QNLAXUtilities::pointerLocation() { return desktop().pointerPosition(); }

} // namespace editor
