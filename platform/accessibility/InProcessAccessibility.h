// InProcessAccessibility: an in-process tree of accessibility elements, for tests and
// as the model that vyr7k-fakedesk serves.
//
// Applications are roots (role "AXApplication") whose "AXWindows" hold
// window elements; every element's "AXChildren" holds its children, and
// "AXParent" is kept by the tree. Setting "AXMain" true on a window clears
// it on the window's siblings. Actions an element offers are named when it
// is made; performing one, and every attribute set through the interface,
// is reported to the action observer as one line ("action AXPress _NS:62",
// "set AXMain true \"Viewer\""). A window can be made to refuse "AXMain"
// (its application will not make it main), and elements can move to another
// parent, as when an application rebuilds part of its interface. The tree
// counts the attribute values it is asked for (each name of a batch counts).
#pragma once

#include "platform/accessibility/Accessibility.h"
#include "platform/plist/Plist.h"

#include <functional>
#include <map>

namespace platform::ax {

class InProcessAccessibility final : public Accessibility {
public:
    InProcessAccessibility();

    // Adds (or returns) the application element of `pid`.
    Element addApplication(int pid, const std::string& name);
    // Appends a new element to `parent`'s "AXChildren" (or "AXWindows").
    Element addChild(Element parent, std::string_view listAttribute = "AXChildren");
    // Sets an attribute directly, as the application itself would.
    void set(Element element, const std::string& attribute, Value value);
    void setActions(Element element, std::vector<std::string> actions);
    void setTrusted(bool trusted) { trusted_ = trusted; }
    // Setting "AXMain" on the element fails with CannotComplete.
    void setRefusesMain(Element element, bool refuses);
    // Takes the element out of its parent's list and appends it to
    // `parent`'s "AXChildren"; false when either is unknown or `parent` lies
    // inside the element.
    bool move(Element element, Element parent);
    std::uint64_t attributeReads() const { return attributeReads_; }
    void setFrontApplication(int pid) { frontPid_ = pid; }

    // Builds an element and its children from a fixture dictionary: keys that
    // start with "AX" are attributes ("AXPosition" and "AXSize" as "{x, y}"
    // strings, "AXChildren" an array of element dictionaries), "Actions" an
    // array of action names, "RefusesMain" true for a window that refuses
    // to become main.
    Element addFromPlist(Element parent, std::string_view listAttribute, const PlistDictionary& fixture);

    // The first element made whose string attribute `attribute` is `value`
    // (an "AXIdentifier", an "AXTitle").
    Element findByAttribute(std::string_view attribute, std::string_view value) const;
    bool contains(Element element) const { return node(element) != nullptr; }
    // How a log line names an element: its identifier, else its quoted title, else #id.
    std::string label(Element element) const;

    using ActionObserver = std::function<void(const std::string& line)>;
    void setActionObserver(ActionObserver observer) { observer_ = std::move(observer); }

    bool isProcessTrusted() override { return trusted_; }
    Element applicationElement(int pid) override;
    Element systemWideElement() override { return systemWide_; }
    AXError copyAttributeValue(Element element, std::string_view attribute, Value& out) override;
    AXError copyMultipleAttributeValues(Element element, std::span<const std::string> attributes,
                                        std::vector<Value>& out) override;
    AXError copyAttributeNames(Element element, std::vector<std::string>& out) override;
    AXError setAttributeValue(Element element, std::string_view attribute, const Value& value) override;
    AXError copyActionNames(Element element, std::vector<std::string>& out) override;
    AXError performAction(Element element, std::string_view action) override;
    AXError copyElementAtPosition(Element application, Point point, Element& out) override;
    AXError processIdOfElement(Element element, int& pid) override;

private:
    struct Node {
        std::vector<std::pair<std::string, Value>> attributes;
        std::vector<std::string> actions;
        bool refusesMain = false;
        const Value* find(std::string_view name) const;
    };

    AXError selectedRows(Element table, Value& out);
    Node* node(Element e);
    const Node* node(Element e) const;
    Element newElement();
    AXError check(Element e) const;
    Element hit(Element e, Point p) const;
    void report(const std::string& line);
    void removeFromList(Element parent, Element child);
    bool isInside(Element element, Element ancestor) const;

    std::map<std::uint64_t, Node> nodes_;
    std::vector<std::pair<int, Element>> applications_;
    std::uint64_t nextId_ = 1;
    Element systemWide_;
    int frontPid_ = 0;
    bool trusted_ = true;
    std::uint64_t attributeReads_ = 0;
    ActionObserver observer_;
};

} // namespace platform::ax
