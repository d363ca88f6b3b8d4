/*
 * Keeps a tree of nodes in a map keyed by element id and answers accessibility queries from it. An
 * element is just an id, and the links between elements are ordinary attributes stored twice: in
 * the parent's list and in the child's "AXParent", so whatever changes one side has to change the
 * other. The owner builds and alters the tree directly, without trust checks or reports. Calls
 * that return an AXError first pass through check(), and a successful attribute change or action
 * ends in one line to the observer.
 */
#include "platform/accessibility/InProcessAccessibility.h"

#include "platform/plist/PlistText.h"

#include <algorithm>

namespace platform::ax {

namespace {

// Attributes that the tree keeps itself; nobody sets them from outside.
bool isStructural(std::string_view attribute)
{
    // setAttributeValue() refuses these names because writing one side of a link alone would leave
    // parent and child disagreeing. The tree's own code writes them through set(), which does not
    // ask.
    return attribute == "AXRole" || attribute == "AXChildren" || attribute == "AXParent" || attribute == "AXWindows";
}

// A fixture value as an attribute value.
std::optional<Value> valueFromPlist(std::string_view attribute, const Plist& p)
{
    if (const std::string* s = p.asString()) {
        // Only these two names turn a string into geometry: "{10, 20}" becomes the point x 10, y
        // 20 for "AXPosition", but width 10, height 20 for "AXSize".
        if (attribute == "AXPosition" || attribute == "AXSize") {
            auto pt = parsePoint(*s);
            // Malformed geometry yields no value, so the caller leaves the attribute off instead
            // of storing a string.
            if (!pt)
                return std::nullopt;
            return attribute == "AXPosition" ? Value::point({ pt->x, pt->y }) : Value::size({ pt->x, pt->y });
        }
        return Value::string(*s);
    }
    switch (p.type()) {
    case Plist::Type::Integer: return Value::integer(*p.number<std::int64_t>());
    case Plist::Type::Real: return Value::real(*p.number<double>());
    case Plist::Type::Boolean: return Value::boolean(*p.number<bool>());
    case Plist::Type::Array: {
        Value::Array items;
        for (const Plist& item : *p.asArray()) {
            // Items are converted under an empty name, so "{1, 2}" inside an array stays a string.
            // Items that have no conversion, such as dictionaries, are dropped, and the result can
            // be shorter than the fixture's array.
            if (auto v = valueFromPlist("", item))
                items.push_back(*v);
        }
        return Value::array(std::move(items));
    }
    default: return std::nullopt;
    }
}

} // namespace

// The pointer leads into the node's attribute vector: adding an attribute to the same node can
// invalidate it, and overwriting the attribute changes what it shows. Callers that rebuild a list
// therefore copy it first.
const Value* InProcessAccessibility::Node::find(std::string_view name) const
{
    for (const auto& [key, value] : attributes) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

InProcessAccessibility::InProcessAccessibility()
{
    // Takes id 1, the first one handed out. It is not entered in applications_, so it belongs to
    // no process.
    systemWide_ = newElement();
    set(systemWide_, "AXRole", Value::string("AXSystemWide"));
}

InProcessAccessibility::Node* InProcessAccessibility::node(Element e)
{
    auto it = nodes_.find(e.id);
    return it == nodes_.end() ? nullptr : &it->second;
}

const InProcessAccessibility::Node* InProcessAccessibility::node(Element e) const
{
    auto it = nodes_.find(e.id);
    return it == nodes_.end() ? nullptr : &it->second;
}

Element InProcessAccessibility::newElement()
{
    // Ids only count up and nodes are not erased, so a handle stays valid when its element moves
    // or leaves a list.
    Element e { nextId_++ };
    // Indexing the map inserts an empty node; from here on check() and contains() know the id.
    nodes_[e.id];
    return e;
}

void InProcessAccessibility::report(const std::string& line)
{
    if (observer_)
        observer_(line);
}

Element InProcessAccessibility::addApplication(int pid, const std::string& name)
{
    for (const auto& [p, e] : applications_) {
        // A pid that is already present keeps its first element and title; the new name is
        // ignored.
        if (p == pid)
            return e;
    }
    Element app = newElement();
    set(app, "AXRole", Value::string("AXApplication"));
    set(app, "AXTitle", Value::string(name));
    set(app, "AXWindows", Value::array({}));
    set(app, "AXChildren", Value::array({}));
    // The order of this vector is the order in which background applications are searched by
    // position.
    applications_.emplace_back(pid, app);
    return app;
}

Element InProcessAccessibility::addChild(Element parent, std::string_view listAttribute)
{
    Node* p = node(parent);
    // Tested before newElement(), so an unknown parent leaves no orphan node behind.
    if (!p)
        return {};
    Element child = newElement(); // std::map keeps `p` valid
    Value::Array list;
    // Works on a copy that is stored back whole. A missing attribute, or one that is not an array,
    // starts a new list.
    if (const Value* v = p->find(listAttribute); v && v->asArray())
        list = *v->asArray();
    list.push_back(Value::element(child));
    set(parent, std::string(listAttribute), Value::array(std::move(list)));
    set(child, "AXParent", Value::element(parent));
    // Children in other lists get no role here; a fixture's "AXRole" can supply or replace it.
    if (listAttribute == "AXWindows")
        set(child, "AXRole", Value::string("AXWindow"));
    return child;
}

// Overwrites in place or appends, so names stay unique within a node and keep the order in which
// they were first set. An unknown element is ignored.
void InProcessAccessibility::set(Element element, const std::string& attribute, Value value)
{
    Node* n = node(element);
    if (!n)
        return;
    for (auto& [key, v] : n->attributes) {
        if (key == attribute) {
            v = std::move(value);
            return;
        }
    }
    n->attributes.emplace_back(attribute, std::move(value));
}

void InProcessAccessibility::setRefusesMain(Element element, bool refuses)
{
    if (Node* n = node(element))
        n->refusesMain = refuses;
}

void InProcessAccessibility::removeFromList(Element parent, Element child)
{
    // An element does not record which list holds it, so both are filtered. A parent without one
    // of the lists does not gain it.
    for (const char* list : { "AXChildren", "AXWindows" }) {
        Node* p = node(parent);
        const Value* v = p ? p->find(list) : nullptr;
        if (!v || !v->asArray())
            continue;
        Value::Array items = *v->asArray();
        std::erase(items, Value::element(child));
        set(parent, list, Value::array(std::move(items)));
    }
}

// Climbs the "AXParent" links until it meets the ancestor or a node without a parent. An element
// counts as inside itself. The climb ends only if the links form no cycle, which is why move()
// asks here before it relinks.
bool InProcessAccessibility::isInside(Element element, Element ancestor) const
{
    for (Element e = element; e;) {
        if (e == ancestor)
            return true;
        const Node* n = node(e);
        const Value* parent = n ? n->find("AXParent") : nullptr;
        e = parent && parent->asElement() ? *parent->asElement() : Element {};
    }
    return false;
}

bool InProcessAccessibility::move(Element element, Element parent)
{
    Node* n = node(element);
    // All refusals come before the first change, so a false result leaves the tree as it was.
    // Since an element is inside itself, this also refuses to make it its own parent.
    if (!n || !node(parent) || isInside(parent, element))
        return false;
    // The old link has to go before the new parent's list is read, because both parents may be the
    // same. With children A, B, C, moving A to its own parent gives B, C, A; reading the list
    // first would keep A twice.
    if (const Value* old = n->find("AXParent"); old && old->asElement())
        removeFromList(*old->asElement(), element);
    Value::Array children;
    if (const Value* v = node(parent)->find("AXChildren"); v && v->asArray())
        children = *v->asArray();
    children.push_back(Value::element(element));
    set(parent, "AXChildren", Value::array(std::move(children)));
    set(element, "AXParent", Value::element(parent));
    return true;
}

void InProcessAccessibility::setActions(Element element, std::vector<std::string> actions)
{
    if (Node* n = node(element))
        n->actions = std::move(actions);
}

// Builds depth first: the element is linked to its parent, then each child dictionary recurses
// with the new element as parent. Keys that match no branch, "AXParent" and "AXWindows" among
// them, are skipped.
Element InProcessAccessibility::addFromPlist(Element parent, std::string_view listAttribute, const PlistDictionary& fixture)
{
    Element e = addChild(parent, listAttribute);
    if (!e)
        return e;
    for (const auto& [key, value] : fixture) {
        if (key == "AXChildren" && value.asArray()) {
            for (const Plist& child : *value.asArray()) {
                if (const PlistDictionary* d = child.asDictionary())
                    addFromPlist(e, "AXChildren", *d);
            }
        } else if (key == "Actions" && value.asArray()) {
            std::vector<std::string> actions;
            for (const Plist& a : *value.asArray()) {
                if (const std::string* s = a.asString())
                    actions.push_back(*s);
            }
            setActions(e, std::move(actions));
        } else if (key == "RefusesMain") {
            // A value that does not read as a boolean counts as false.
            setRefusesMain(e, value.number<bool>().value_or(false));
        } else if (key.starts_with("AX") && !isStructural(key)) {
            // A value without a conversion leaves the attribute off the element; the rest of the
            // fixture is still read.
            if (auto v = valueFromPlist(key, value))
                set(e, key, *v);
        } else if (key == "AXRole" && value.asString()) {
            set(e, key, Value::string(*value.asString()));
        }
    }
    return e;
}

Element InProcessAccessibility::findByAttribute(std::string_view attribute, std::string_view value) const
{
    // The map is ordered by id and ids rise with creation, so the first match is the oldest
    // element.
    for (const auto& [id, n] : nodes_) {
        const Value* v = n.find(attribute);
        if (v && v->asString() && *v->asString() == value)
            return Element { id };
    }
    return {};
}

std::string InProcessAccessibility::label(Element element) const
{
    const Node* n = node(element);
    if (n) {
        if (const Value* v = n->find("AXIdentifier"); v && v->asString())
            return *v->asString();
        if (const Value* v = n->find("AXTitle"); v && v->asString())
            return "\"" + *v->asString() + "\"";
    }
    // Also the answer for an element the tree does not know, so a log line can still name it.
    return "#" + std::to_string(element.id);
}

// Trust is tested first: with it off, even an unknown element answers ApiDisabled. Callers
// dereference node(element) without a test of their own once this returns Success.
AXError InProcessAccessibility::check(Element e) const
{
    if (!trusted_)
        return AXError::ApiDisabled;
    return node(e) ? AXError::Success : AXError::InvalidElement;
}

Element InProcessAccessibility::applicationElement(int pid)
{
    for (const auto& [p, e] : applications_) {
        if (p == pid)
            return e;
    }
    return {};
}

AXError InProcessAccessibility::copyAttributeValue(Element element, std::string_view attribute, Value& out)
{
    // Counted before the check, so reads that fail are counted too.
    ++attributeReads_;
    if (AXError e = check(element); e != AXError::Success)
        return e;
    // Derived from frontPid_ on each read, so setFrontApplication() takes effect at once. A front
    // pid that was not added as an application gives NoValue.
    if (element == systemWide_ && attribute == "AXFocusedApplication") {
        Element front = applicationElement(frontPid_);
        if (!front)
            return AXError::NoValue;
        out = Value::element(front);
        return AXError::Success;
    }
    const Value* v = node(element)->find(attribute);
    // Reached only when nothing is stored under the name: a stored selection wins over the derived
    // one.
    if (!v && attribute == "AXSelectedRows")
        return selectedRows(element, out);
    if (!v)
        return AXError::AttributeUnsupported;
    out = *v;
    return AXError::Success;
}

// A table without a stored selection selects the rows whose "AXSelected"
// is true, so that selecting a row is setting one attribute.
AXError InProcessAccessibility::selectedRows(Element table, Value& out)
{
    const Value* role = node(table)->find("AXRole");
    // Other roles answer as for any attribute they lack.
    if (!role || !role->asString() || *role->asString() != "AXTable")
        return AXError::AttributeUnsupported;
    Value::Array rows;
    if (const Value* children = node(table)->find("AXChildren"); children && children->asArray()) {
        for (const Value& child : *children->asArray()) {
            auto row = child.asElement();
            const Value* selected = row && node(*row) ? node(*row)->find("AXSelected") : nullptr;
            // Read as an integer, so true and 1 select the row, while a missing value, a string or
            // 0.5 (cut to 0) does not. Without selected rows the answer is an empty array and
            // Success, not NoValue.
            if (selected && selected->asInteger().value_or(0) != 0)
                rows.push_back(child);
        }
    }
    out = Value::array(std::move(rows));
    return AXError::Success;
}

AXError InProcessAccessibility::copyMultipleAttributeValues(Element element, std::span<const std::string> attributes,
                                                 std::vector<Value>& out)
{
    // A bad element fails the batch as a whole, before any name is looked up or counted.
    if (AXError e = check(element); e != AXError::Success)
        return e;
    return copyEachAttributeValue(element, attributes, out);
}

AXError InProcessAccessibility::copyAttributeNames(Element element, std::vector<std::string>& out)
{
    if (AXError e = check(element); e != AXError::Success)
        return e;
    out.clear();
    // Lists stored names only; the derived "AXFocusedApplication" and "AXSelectedRows" can be
    // readable without appearing here.
    for (const auto& [key, v] : node(element)->attributes)
        out.push_back(key);
    return AXError::Success;
}

AXError InProcessAccessibility::setAttributeValue(Element element, std::string_view attribute, const Value& value)
{
    if (AXError e = check(element); e != AXError::Success)
        return e;
    if (isStructural(attribute) || attribute.empty())
        return AXError::AttributeUnsupported;
    const Node* n = node(element);
    // Refuses false as well as true, and comes before the siblings are touched, so a refusal
    // changes no window.
    if (attribute == "AXMain" && n->refusesMain)
        return AXError::CannotComplete;
    // These two may be set on an element that does not have them yet. Others must already exist: a
    // table row needs an "AXSelected" from its fixture before it can be selected from outside.
    bool settableAnyway = attribute == "AXMain" || attribute == "AXFocused";
    if (!n->find(attribute) && !settableAnyway)
        return AXError::AttributeUnsupported;
    // Setting false skips this block, so an application can be left without a main window. Nonzero
    // numbers count as true.
    if (attribute == "AXMain" && value.asBoolean().value_or(false)) {
        // One main window per application.
        if (const Value* pv = n->find("AXParent"); pv && pv->asElement()) {
            if (const Node* pn = node(*pv->asElement())) {
                if (const Value* windows = pn->find("AXWindows"); windows && windows->asArray()) {
                    for (const Value& w : *windows->asArray()) {
                        // Siblings without "AXMain" are left without it. The clearing goes through
                        // set(), so the observer hears only of the window that was asked for.
                        if (auto we = w.asElement(); we && *we != element && node(*we) && node(*we)->find("AXMain"))
                            set(*we, "AXMain", Value::boolean(false));
                    }
                }
            }
        }
    }
    set(element, std::string(attribute), value);
    // Sent after the change is stored, so an observer that looks at the tree finds the new value.
    report("set " + std::string(attribute) + " " + value.describe() + " " + label(element));
    return AXError::Success;
}

AXError InProcessAccessibility::copyActionNames(Element element, std::vector<std::string>& out)
{
    if (AXError e = check(element); e != AXError::Success)
        return e;
    out = node(element)->actions;
    return AXError::Success;
}

AXError InProcessAccessibility::performAction(Element element, std::string_view action)
{
    if (AXError e = check(element); e != AXError::Success)
        return e;
    // Performing an action changes nothing in the tree; any effect has to come from the observer.
    // The name must match an offered one exactly.
    const auto& actions = node(element)->actions;
    if (std::find(actions.begin(), actions.end(), action) == actions.end())
        return AXError::ActionUnsupported;
    report("action " + std::string(action) + " " + label(element));
    return AXError::Success;
}

// Finds the deepest element under the point. With a window at {0, 0} sized {100, 100} and a button
// at {10, 10} sized {20, 20}, the point (15, 15) gives the button and (50, 50) the window.
// Positions share one coordinate space; a child's is not relative to its parent.
Element InProcessAccessibility::hit(Element e, Point p) const
{
    const Node* n = node(e);
    if (!n)
        return {};
    const Value* pos = n->find("AXPosition");
    const Value* size = n->find("AXSize");
    // An element lacking a position or size is not hit, and neither are its descendants, since the
    // search stops here.
    bool inside = pos && size && pos->asPoint() && size->asSize() && Rect { *pos->asPoint(), *size->asSize() }.contains(p);
    if (!inside)
        return {};
    if (const Value* children = n->find("AXChildren"); children && children->asArray()) {
        // Where children overlap, the earlier one in the list wins.
        for (const Value& c : *children->asArray()) {
            if (auto ce = c.asElement()) {
                if (Element deeper = hit(*ce, p))
                    return deeper;
            }
        }
    }
    return e;
}

AXError InProcessAccessibility::copyElementAtPosition(Element application, Point point, Element& out)
{
    if (AXError e = check(application); e != AXError::Success)
        return e;
    // Given an application, only its own windows are searched, even where another application's
    // window would cover them.
    std::vector<Element> searched { application };
    if (application == systemWide_) {
        // The front application's windows lie above every other's; the
        // others follow in the order they were added.
        searched = { applicationElement(frontPid_) };
        for (const auto& [pid, app] : applications_) {
            if (pid != frontPid_)
                searched.push_back(app);
        }
    }
    for (Element candidate : searched) {
        // The front application may be unknown, which puts an empty element first in the list; it
        // finds no node and is passed over.
        const Node* app = node(candidate);
        const Value* windows = app ? app->find("AXWindows") : nullptr;
        if (!windows || !windows->asArray())
            continue;
        // List order stands for stacking order: the first window that contains the point is taken.
        for (const Value& w : *windows->asArray()) {
            if (auto we = w.asElement()) {
                if (Element found = hit(*we, point)) {
                    out = found;
                    return AXError::Success;
                }
            }
        }
    }
    return AXError::NoValue;
}

AXError InProcessAccessibility::processIdOfElement(Element element, int& pid)
{
    if (AXError e = check(element); e != AXError::Success)
        return e;
    // Ownership is found by climbing the parent links, not from a stored pid, so an element moved
    // to another application reports that application's pid.
    for (const auto& [p, app] : applications_) {
        if (isInside(element, app)) {
            pid = p;
            return AXError::Success;
        }
    }
    return AXError::IllegalArgument; // the system-wide element, or one outside every application
}

} // namespace platform::ax
