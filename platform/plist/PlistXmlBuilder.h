// PlistXmlBuilder: the property-list value of pugixml's tree of a document.
//
// build() walks the tree once, in document order, checking the rules of
// PlistXmlReader.h on elements and their texts as it goes (the parser keeps
// those on entities, the reader the value cap), and builds every value in
// the place where it ends up: no value is built twice or moved. The first
// refusal stops it, with what went wrong and where.
//
// Lifetime: one builder reads one tree, parsed in place in the buffer the
// builder is given (for the byte offsets of the messages); it keeps no
// reference to the tree after build().
#pragma once

#include "platform/base/Expected.h"
#include "platform/plist/Plist.h"
#include "platform/plist/PlistXmlElements.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace platform::plist {

class PlistXmlBuilder {
public:
    // `text` and `size`: the buffer the tree was parsed in.
    PlistXmlBuilder(const char* text, std::size_t size) : text_(text), size_(size) {}

    // `document`: the parsed document (or fragment) node.
    Expected<Plist> build(const pugi::xml_node& document);

    // The refusal of a document, as build() words it, for what the parser
    // itself finds.
    static Error malformed(std::string_view message, std::size_t offset);

private:
    using Kind = XmlKind;

    bool root(const pugi::xml_node& document, Plist& out);
    bool plistElement(const pugi::xml_node& element, Plist& out);
    bool value(const pugi::xml_node& element, Kind kind, Plist& out);
    bool dictionary(const pugi::xml_node& element, PlistDictionary& out);
    bool array(const pugi::xml_node& element, PlistArray& out);
    bool scalar(const pugi::xml_node& element, Kind kind, Plist& out);
    bool textOf(const pugi::xml_node& element, Kind kind, std::string_view& text);
    bool kindOfChild(const pugi::xml_node& child, Kind& kind);
    template <class Visit>
    bool eachElement(const pugi::xml_node& container, Kind kind, Visit visit);
    bool containerText(const pugi::xml_node& container, Kind kind, const pugi::xml_node& node);
    bool otherNode(const pugi::xml_node& node);

    std::size_t offsetOf(const pugi::xml_node& node) const;
    bool fail(std::string_view message, std::size_t offset);
    bool failAt(std::string_view message, Kind kind, std::size_t offset);

    const char* text_;
    std::size_t size_;
    int containers_ = 0;
    std::string gathered_; // the text of a scalar that comes in pieces
    std::string error_;
};

} // namespace platform::plist
