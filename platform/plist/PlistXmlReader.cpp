// The XML parser is pugixml, parsing the text in place (its strings point
// into it) into its compact tree, which PlistXmlBuilder walks once into the
// value. That is faster than a streaming parser calling back for
// every event, and its tree with our value stays below pugixml's own peak
// with its default options. pugixml expands no entities of the document's
// own; their declarations and internal DTD subsets are refused here.
#include "platform/plist/PlistXmlReader.h"

#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistXmlBuilder.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::plist {

namespace {

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' || c == '-'
        || c == '.';
}

bool nameAt(std::string_view text, std::size_t at, std::string_view name)
{
    return text.compare(at, name.size(), name) == 0 && (at + name.size() == text.size() || !isNameChar(text[at + name.size()]));
}

// A document of too many values is refused before anything is built, so
// that it costs no more than this scan. Every start tag but <key> and
// <plist> counts, which is never less than the values the document holds
// (tags inside comments and CDATA count too); so do CDATA sections and
// every '=', as the parser's tree holds a node for each of them and for
// each attribute. The offset where the count passes the cap, or nothing.
std::optional<std::size_t> pastTheValueCap(std::string_view text)
{
    std::uint64_t values = 0;
    for (std::size_t i = 0; (i = text.find('=', i)) != std::string_view::npos; ++i) {
        if (++values > kMaxValues)
            return i;
    }
    for (std::size_t i = 0; (i = text.find('<', i)) != std::string_view::npos;) {
        const std::size_t tag = i++;
        if (i == text.size())
            break;
        const char c = text[i];
        const bool comment = c == '!' && i + 1 < text.size() && text[i + 1] == '-';
        if (c == '/' || c == '?' || comment || (c == 'k' && nameAt(text, i, "key")) || (c == 'p' && nameAt(text, i, "plist")))
            continue;
        if (++values > kMaxValues)
            return tag;
    }
    return std::nullopt;
}

// Comments and processing instructions are dropped, whitespace between
// elements too (but not the white space that is an element's only text: a
// string or key of nothing else keeps it); CDATA stays apart from the text around it; entities and
// character references are decoded, line ends normalised. As a fragment,
// text outside the root element stays in the tree, for the builder to refuse.
constexpr unsigned kParseOptions = pugi::parse_minimal | pugi::parse_escapes | pugi::parse_cdata | pugi::parse_eol
    | pugi::parse_embed_pcdata | pugi::parse_doctype | pugi::parse_fragment | pugi::parse_ws_pcdata_single;

} // namespace

Expected<Plist> readXmlInPlace(std::string& text)
{
    if (const auto at = pastTheValueCap(text)) {
        return Error { "XML property list refused: it holds more than " + std::to_string(kMaxValues / 1000000)
                       + " million values (at byte " + std::to_string(*at) + ")" };
    }
    // The text ends in a NUL of its own, where pugixml would otherwise put
    // one in place of its last character.
    const std::size_t size = text.size();
    text.push_back('\0');
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(text.data(), text.size(), kParseOptions);
    if (!parsed)
        return PlistXmlBuilder::malformed(parsed.description(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, parsed.offset)));
    return PlistXmlBuilder(text.data(), size).build(document);
}

Expected<Plist> readXml(std::string_view text)
{
    std::string copy;
    copy.reserve(text.size() + 1);
    copy.assign(text);
    return readXmlInPlace(copy);
}

} // namespace platform::plist
