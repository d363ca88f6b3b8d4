/*
 * Finds an accessibility element by identifier in the application's windows, then reads its value
 * or position or presses it. Requests go through CopyElementWithIDandRole, which walks the cached
 * path if there is one and otherwise searches window by window and stores the path it found. A
 * walk that fails below the window removes the entry and returns an empty element, so the next
 * request searches again. PressButtonWithID makes that second request itself.
 */
#include "background/ElementServices.h"

#include "background/AXReads.h"
#include "background/WindowServices.h"

#include <algorithm>
#include <array>
#include <climits>

using platform::ax::AXError;
using platform::ax::Element;
using platform::ax::Value;

namespace {

// The roles that the wildcard stands for, in the order they are tested.
constexpr std::array<std::string_view, 4> kWildcardRoles { "AXButton", "AXCheckBox", "AXTable", "AXRadioGroup" };
// The roles whose children the search looks into.
constexpr std::array<std::string_view, 3> kContainerRoles { "AXGroup", "AXSplitGroup", "AXScrollArea" };

bool isOneOf(std::string_view role, std::span<const std::string_view> roles)
{
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

bool passesRoleTest(std::string_view role, std::string_view wantedRole)
{
    if (wantedRole == kQNL_AXRole_AllValidRoles)
        return isOneOf(role, kWildcardRoles);
    return role == wantedRole;
}

// The leading decimal number of a text, as the platform's text objects read
// one: blanks skipped, an optional sign, digits; 0 without digits; clamped
// to the 32-bit range.
std::int32_t leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t magnitude = 0;
    // The cap of 2147483648 keeps the product far inside 64 bits however many digits follow, and
    // still lets a negative number reach INT_MIN. "-12.7" gives -12; "9999999999" is capped and
    // then clamped to 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), std::int64_t(INT_MAX) + 1);
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

const std::vector<std::string>& searchAttributes()
{
    // The order matters: CopyChildWithID reads the role at 0, the children at 1 and the identifier
    // at 2.
    static const std::vector<std::string> names { "AXRole", "AXChildren", "AXIdentifier" };
    return names;
}

const std::vector<std::string>& descriptionAttributes()
{
    static const std::vector<std::string> names { "AXRole", "AXDescription" };
    return names;
}

} // namespace

std::string ElementIdentifier(std::uint32_t elementNumber)
{
    return "_NS:" + std::to_string(elementNumber);
}

ElementServices::ElementServices(platform::ax::Accessibility& ax, WindowServices& windows) : ax_(ax), windows_(windows)
{
}

// Searches depth first, testing each child before its own children. Indexes are appended as the
// recursion returns, which puts the innermost first: an element at index 2 of a group at index 5
// of the window gives { 2, 5 }. A failed search appends nothing, so `path` is then unchanged.
bool ElementServices::CopyChildWithID(const std::vector<Element>& children, std::string_view identifier,
                                      Element& found, std::vector<std::int64_t>& path, std::string_view wantedRole)
{
    for (std::size_t i = 0; i < children.size(); ++i) {
        std::vector<Value> values;
        // A child whose attributes cannot be read is passed over together with its subtree, and
        // the search goes on with its siblings.
        if (ax_.copyMultipleAttributeValues(children[i], searchAttributes(), values) != AXError::Success
            || values.size() != searchAttributes().size() || !values[0].asString())
            continue;
        const std::string& role = *values[0].asString();
        const std::string* childIdentifier = values[2].asString();
        if (passesRoleTest(role, wantedRole) && childIdentifier && *childIdentifier == identifier) {
            found = children[i];
            path.push_back(static_cast<std::int64_t>(i));
            return true;
        }
        // Tables and radio groups can match the wildcard themselves, but elements inside them are
        // not reached.
        if (!isOneOf(role, kContainerRoles))
            continue;
        if (auto grandchildren = axreads::elements(values[1]);
            grandchildren && CopyChildWithID(*grandchildren, identifier, found, path, wantedRole)) {
            path.push_back(static_cast<std::int64_t>(i));
            return true;
        }
    }
    return false;
}

// Looks at the given children alone, without descending, and returns the first whose role and
// description both match exactly, or an empty element.
Element ElementServices::CopyChildWithRoleAndDescription(const std::vector<Element>& children, std::string_view role,
                                                         std::string_view description)
{
    for (Element child : children) {
        std::vector<Value> values;
        if (ax_.copyMultipleAttributeValues(child, descriptionAttributes(), values) != AXError::Success
            || values.size() != descriptionAttributes().size())
            continue;
        if (values[0].asString() && *values[0].asString() == role && values[1].asString()
            && *values[1].asString() == description)
            return child;
    }
    return {};
}

Element ElementServices::walkCachedPath(const std::vector<Element>& windows, std::string_view identifier,
                                        const CachedElementPath& path)
{
    // The first window with the stored title is taken; a window whose title cannot be read does
    // not match.
    auto window = std::find_if(windows.begin(), windows.end(), [&](Element w) {
        return axreads::string(ax_, w, "AXTitle") == path.windowTitle;
    });
    if (window == windows.end())
        return {}; // the window may come back: the entry stays
    // Copied: removing the entry frees `path`.
    const std::vector<std::int64_t> indexes = path.indexes;
    // Used where the stored indexes no longer fit the window, so that a later request searches
    // afresh.
    auto fail = [&] {
        cache_.remove(identifier);
        return Element {};
    };
    auto level = axreads::elements(ax_, *window, "AXChildren");
    if (!level || indexes.empty())
        return fail();
    // Runs from the outermost index to the innermost. For { 2, 5 } it takes the window's child 5,
    // loads that child's children, then takes child 2 and checks it.
    for (std::size_t k = indexes.size(); k-- > 0;) {
        const std::int64_t index = indexes[k];
        if (index < 0 || static_cast<std::uint64_t>(index) >= level->size())
            return fail();
        const Element child = (*level)[static_cast<std::size_t>(index)];
        // Indexes can still be in range after the window's content has shifted, so the identifier
        // decides whether this is the right element.
        if (k == 0)
            return axreads::string(ax_, child, "AXIdentifier") == identifier ? child : fail();
        level = axreads::elements(ax_, child, "AXChildren");
        if (!level)
            return fail();
    }
    return fail();
}

Element ElementServices::search(const std::vector<Element>& windows, std::string_view identifier,
                                std::string_view wantedRole)
{
    // Can be shared by all windows, because a window without a match leaves it empty.
    std::vector<std::int64_t> path;
    for (Element window : windows) {
        auto children = axreads::elements(ax_, window, "AXChildren");
        Element found;
        if (!children || !CopyChildWithID(*children, identifier, found, path, wantedRole))
            continue;
        // The walk finds its window by title, so an element in a window without one is returned
        // but not cached.
        if (auto title = axreads::string(ax_, window, "AXTitle"))
            cache_.store(std::string(identifier), CachedElementPath { *title, std::move(path) });
        return found;
    }
    return {};
}

Element ElementServices::CopyElementWithIDandRole(std::string_view identifier, std::string_view wantedRole)
{
    auto windows = windows_.CopyApplicationWindowList();
    if (!windows)
        return {};
    // The walk's answer is final for this call, even when empty. Entries are keyed by identifier
    // alone, and `wantedRole` is not tested on this way.
    if (const CachedElementPath* cached = cache_.find(identifier))
        return walkCachedPath(*windows, identifier, *cached);
    return search(*windows, identifier, wantedRole);
}

std::optional<std::uint32_t> ElementServices::GetValueOfElementWithID(std::string_view identifier)
{
    auto value = axreads::value(ax_, CopyElementWithIDandRole(identifier, kQNL_AXRole_AllValidRoles), "AXValue");
    if (!value)
        return std::nullopt;
    // Negative numbers keep their 32-bit pattern in the unsigned result: "-5" returns 4294967291,
    // and the caller must convert it back.
    if (const std::string* text = value->asString())
        return static_cast<std::uint32_t>(leadingInteger(*text));
    if (value->isNumber()) {
        // A number that has no integer form falls through to the empty result.
        if (auto integer = value->asInteger())
            return static_cast<std::uint32_t>(*integer);
    }
    return std::nullopt;
}

std::optional<platform::Point> ElementServices::GetPositionOfElementWithID(std::string_view identifier)
{
    auto position = axreads::point(ax_, CopyElementWithIDandRole(identifier, kQNL_AXRole_AllValidRoles), "AXPosition");
    if (!position)
        return std::nullopt;
    // Shifted from the element's corner on both axes: (100, 200) becomes (117, 217). The parent's
    // position below is returned unshifted.
    return platform::Point { position->x + 17.0, position->y + 17.0 };
}

std::optional<platform::Point> ElementServices::GetParentPositionOfElementWithID(std::string_view identifier)
{
    auto parent = axreads::value(ax_, CopyElementWithIDandRole(identifier, kQNL_AXRole_AllValidRoles), "AXParent");
    auto parentElement = parent ? parent->asElement() : std::nullopt;
    if (!parentElement)
        return std::nullopt;
    return axreads::point(ax_, *parentElement, "AXPosition");
}

bool ElementServices::PressButtonWithID(std::string_view identifier)
{
    Element element = CopyElementWithIDandRole(identifier, kQNL_AXRole_AllValidRoles);
    if (!element) {
        // The walk keeps the entry when its window is missing, so it has to be removed here for
        // the second call to search. Without an entry, the second call simply repeats the search.
        // A press that fails on a found element is not retried.
        cache_.remove(identifier);
        element = CopyElementWithIDandRole(identifier, kQNL_AXRole_AllValidRoles);
    }
    return element && ax_.performAction(element, "AXPress") == AXError::Success;
}

// Called for its effect on the cache: with no entry yet, a successful search in a titled window
// stores one for later requests to walk.
void ElementServices::BuildPathToElementWithID(std::string_view identifier)
{
    (void)CopyElementWithIDandRole(identifier, kQNL_AXRole_AllValidRoles);
}
