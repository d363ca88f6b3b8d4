#include "platform/plist/PlistXmlBuilder.h"

#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistXmlElements.h"
#include "platform/plist/PlistXmlKeyIndex.h"

#include <pugixml.hpp>

#include <cstring>
#include <optional>
#include <utility>

namespace platform::plist {

namespace {

using Kind = XmlKind;

// The children of an element that are elements: all that a container will
// hold (a dictionary half of them, and a key more), so that it is allocated
// once at its size.
std::size_t elementsIn(const pugi::xml_node& element)
{
    std::size_t n = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        n += child.type() == pugi::node_element ? 1 : 0;
    return n;
}

std::string tagOf(const pugi::xml_node& element)
{
    return "<" + std::string(element.name()) + ">";
}

} // namespace

Error PlistXmlBuilder::malformed(std::string_view message, std::size_t offset)
{
    return Error { "malformed XML property list: " + std::string(message) + " (at byte " + std::to_string(offset) + ")" };
}

bool PlistXmlBuilder::fail(std::string_view message, std::size_t offset)
{
    if (error_.empty())
        error_ = malformed(message, offset).message;
    return false;
}

bool PlistXmlBuilder::failAt(std::string_view message, Kind kind, std::size_t offset)
{
    return fail("<" + std::string(nameOf(kind)) + "> " + std::string(message), offset);
}

// An element at its '<', any other node at its first character. The tree's
// strings point into the buffer parsed in place, except where pugixml had
// to convert the text from another encoding: 0 there.
std::size_t PlistXmlBuilder::offsetOf(const pugi::xml_node& node) const
{
    const bool element = node.type() == pugi::node_element;
    const auto at = reinterpret_cast<std::uintptr_t>(element ? node.name() : node.value());
    const auto start = reinterpret_cast<std::uintptr_t>(text_) + (element ? 1 : 0);
    if (at < start || at - start > size_)
        return 0;
    return static_cast<std::size_t>(at - start);
}

Expected<Plist> PlistXmlBuilder::build(const pugi::xml_node& document)
{
    Plist out;
    if (!root(document, out))
        return Error { error_ };
    return out;
}

// A node that is neither an element nor text: the DOCTYPE, which may not
// declare anything of its own; the parser keeps nothing else.
bool PlistXmlBuilder::otherNode(const pugi::xml_node& node)
{
    if (node.type() == pugi::node_doctype && std::strchr(node.value(), '['))
        return fail("internal DTD subsets are not accepted", offsetOf(node));
    return true;
}

bool PlistXmlBuilder::kindOfChild(const pugi::xml_node& child, Kind& kind)
{
    const std::optional<Kind> known = kindOf(child.name());
    if (!known)
        return fail("unknown element " + tagOf(child), offsetOf(child));
    kind = *known;
    return true;
}

// The container's own text, or a child of it that is no element: white
// space only.
bool PlistXmlBuilder::containerText(const pugi::xml_node& container, Kind kind, const pugi::xml_node& node)
{
    const auto type = node.type();
    if (type != pugi::node_pcdata && type != pugi::node_cdata && type != pugi::node_element)
        return otherNode(node);
    return allSpace(node.value()) || failAt("holds text outside its elements", kind, offsetOf(container));
}

// The document: its one value, in a <plist> or on its own.
bool PlistXmlBuilder::root(const pugi::xml_node& document, Plist& out)
{
    bool hasRoot = false;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (!allSpace(child.value()))
                return fail("text outside elements", offsetOf(child));
            continue;
        }
        if (child.type() != pugi::node_element) {
            if (!otherNode(child))
                return false;
            continue;
        }
        Kind kind {};
        if (!kindOfChild(child, kind))
            return false;
        if (hasRoot)
            return fail(tagOf(child) + " after the end of the document", offsetOf(child));
        if (kind == Kind::Key)
            return fail("<key> outside a <dict>", offsetOf(child));
        if (!(kind == Kind::Plist ? plistElement(child, out) : value(child, kind, out)))
            return false;
        hasRoot = true;
    }
    return hasRoot || fail("no value", 0);
}

// Calls visit(child, kind) for each element in the <plist>, <dict> or
// <array> `container`, in order, having checked that the element is a
// known one and no <plist>, and that all else in the container is white
// space; stops at the first refusal.
template <class Visit>
bool PlistXmlBuilder::eachElement(const pugi::xml_node& container, Kind kind, Visit visit)
{
    if (!containerText(container, kind, container))
        return false;
    for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            if (!containerText(container, kind, child))
                return false;
            continue;
        }
        Kind childKind {};
        if (!kindOfChild(child, childKind))
            return false;
        if (childKind == Kind::Plist)
            return failAt("inside <" + std::string(nameOf(kind)) + ">", Kind::Plist, offsetOf(child));
        if (!visit(child, childKind))
            return false;
    }
    return true;
}

bool PlistXmlBuilder::plistElement(const pugi::xml_node& element, Plist& out)
{
    bool hasValue = false;
    const bool read = eachElement(element, Kind::Plist, [&](const pugi::xml_node& child, Kind kind) {
        if (hasValue)
            return fail(tagOf(child) + " is a second value in <plist>", offsetOf(child));
        if (kind == Kind::Key)
            return fail("<key> outside a <dict>", offsetOf(child));
        hasValue = true;
        return value(child, kind, out);
    });
    return read && (hasValue || failAt("holds no value", Kind::Plist, offsetOf(element)));
}

// Builds the value of `element`, of the kind its name says, in `out`.
bool PlistXmlBuilder::value(const pugi::xml_node& element, Kind kind, Plist& out)
{
    if (kind != Kind::Dict && kind != Kind::Array)
        return scalar(element, kind, out);
    if (containers_ == kMaxDepth)
        return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels", offsetOf(element));
    ++containers_;
    bool built = false;
    if (kind == Kind::Dict) {
        out = Plist(PlistDictionary());
        built = dictionary(element, *out.asDictionary());
    } else {
        out = Plist(PlistArray());
        built = array(element, *out.asArray());
    }
    --containers_;
    return built;
}

bool PlistXmlBuilder::dictionary(const pugi::xml_node& element, PlistDictionary& out)
{
    out.reserve((elementsIn(element) + 1) / 2);
    XmlKeyIndex keys;
    Plist* slot = nullptr; // where the value of the last key goes, until it comes
    const bool read = eachElement(element, Kind::Dict, [&](const pugi::xml_node& child, Kind kind) {
        if ((kind == Kind::Key) == (slot != nullptr))
            return fail(slot ? "<key> where the value of the last key belongs" : tagOf(child) + " where a <key> belongs",
                        offsetOf(child));
        if (kind != Kind::Key)
            return value(child, kind, *std::exchange(slot, nullptr));
        std::string_view key;
        if (!textOf(child, kind, key))
            return false;
        slot = &keys.slotFor(out, key);
        return true;
    });
    return read && (!slot || failAt("ends after a <key> without its value", Kind::Dict, offsetOf(element)));
}

bool PlistXmlBuilder::array(const pugi::xml_node& element, PlistArray& out)
{
    out.reserve(elementsIn(element));
    return eachElement(element, Kind::Array, [&](const pugi::xml_node& child, Kind kind) {
        if (kind == Kind::Key)
            return fail("<key> outside a <dict>", offsetOf(child));
        return value(child, kind, out.emplace_back());
    });
}

// The text of an element that holds no others: its own, and that of the
// text and CDATA nodes in it. An element in it is refused, and so is
// anything but white space in a <true/> or <false/>.
bool PlistXmlBuilder::textOf(const pugi::xml_node& element, Kind kind, std::string_view& text)
{
    const bool keeps = holdsText(kind);
    const auto take = [&](const char* piece) { return keeps || allSpace(piece) || failAt("holds text", kind, offsetOf(element)); };
    if (!take(element.value()))
        return false;
    pugi::xml_node child = element.first_child();
    if (!child) { // most elements: one text, kept in the element itself
        text = element.value();
        return true;
    }
    gathered_.assign(element.value());
    for (; child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_element: {
            Kind inner {};
            if (!kindOfChild(child, inner))
                return false;
            return fail(tagOf(child) + " inside <" + std::string(nameOf(kind)) + ">", offsetOf(child));
        }
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!take(child.value()))
                return false;
            gathered_.append(child.value());
            break;
        default:
            if (!otherNode(child))
                return false;
            break;
        }
    }
    text = gathered_;
    return true;
}

bool PlistXmlBuilder::scalar(const pugi::xml_node& element, Kind kind, Plist& out)
{
    std::string_view text;
    if (!textOf(element, kind, text))
        return false;
    const std::optional<std::string> refusal = scalarValue(kind, text, out);
    if (refusal) {
        const std::string_view shown = trimmed(text).substr(0, 40);
        return failAt("\"" + std::string(shown) + "\" " + *refusal, kind, offsetOf(element));
    }
    return true;
}

} // namespace platform::plist
