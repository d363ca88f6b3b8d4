// ElementServices: accessibility elements of the application in front,
// found by their identifier ("_NS:123"), as the background assistant
// answers the driver's QElV, QElP, QEPp, QBtP and QPth.
//
// An element is found by a depth-first, pre-order search of each window's
// children; only the containers "AXGroup", "AXSplitGroup" and
// "AXScrollArea" are searched below, and each element costs one read of
// "AXRole", "AXChildren" and "AXIdentifier" together. The path that led to
// an element is kept in the path cache, and later lookups of the same
// identifier walk that path in the window of the cached title. A walk that
// fails (unreadable children, an index out of range, another element at the
// end) removes the entry and fails; the next lookup searches afresh. An
// entry whose window title matches no open window stays and fails every
// lookup until it is removed (a press searches again once; the driver can
// empty the cache).
#pragma once

#include "background/ElementPathCache.h"
#include "platform/accessibility/Accessibility.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WindowServices;

// The wanted role that stands for the roles the driver's requests look for:
// "AXButton", "AXCheckBox", "AXTable" and "AXRadioGroup".
inline constexpr std::string_view kQNL_AXRole_AllValidRoles = "QNLAXAllRoles";

// The accessibility identifier of an element number ("_NS:" and the number
// in unsigned decimal).
std::string ElementIdentifier(std::uint32_t elementNumber);

class ElementServices {
public:
    ElementServices(platform::ax::Accessibility& ax, WindowServices& windows);

    platform::ax::Element CopyElementWithIDandRole(std::string_view identifier, std::string_view wantedRole);
    // Searches `children` depth-first; on success `path` gains the index at
    // each level, innermost first, and `found` holds the element.
    bool CopyChildWithID(const std::vector<platform::ax::Element>& children, std::string_view identifier,
                         platform::ax::Element& found, std::vector<std::int64_t>& path, std::string_view wantedRole);
    // The first child whose "AXRole" and "AXDescription" are the given texts.
    platform::ax::Element CopyChildWithRoleAndDescription(const std::vector<platform::ax::Element>& children,
                                                          std::string_view role, std::string_view description);
    void UncachePathToElementID(std::string_view identifier) { cache_.remove(identifier); }
    void ResetPathCache() { cache_.clear(); }
    const ElementPathCache& pathCache() const { return cache_; }

    // QElV: a number's value, or the leading decimal number of a text.
    std::optional<std::uint32_t> GetValueOfElementWithID(std::string_view identifier);
    // QElP: the element's position plus 17 on each axis.
    std::optional<platform::Point> GetPositionOfElementWithID(std::string_view identifier);
    // QEPp: the position of the element's parent.
    std::optional<platform::Point> GetParentPositionOfElementWithID(std::string_view identifier);
    // QBtP: presses the element, searching once more without the cached path
    // when the first lookup fails.
    bool PressButtonWithID(std::string_view identifier);
    // QPth: finds the element so that its path is cached.
    void BuildPathToElementWithID(std::string_view identifier);

private:
    platform::ax::Element walkCachedPath(const std::vector<platform::ax::Element>& windows, std::string_view identifier,
                                         const CachedElementPath& path);
    platform::ax::Element search(const std::vector<platform::ax::Element>& windows, std::string_view identifier,
                                 std::string_view wantedRole);

    platform::ax::Accessibility& ax_;
    WindowServices& windows_;
    ElementPathCache cache_;
};
