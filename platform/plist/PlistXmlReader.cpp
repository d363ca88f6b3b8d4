// Documents of the plain form, which is nearly every one, are read by
// PlistXmlPlainReader in one pass over the text, with no parser's tree and
// no copy. Every other document, and every one that is refused, is read by
// pugixml, parsing the text in place (its strings point into it) into its
// compact tree, which PlistXmlBuilder walks once into the value and whose
// messages name what is wrong; that is faster than a streaming parser
// calling back for every event, and its tree with our value stays below
// pugixml's own peak with its default options. pugixml expands no entities
// of the document's own; their declarations and internal DTD subsets are
// refused here. The value cap is checked first, whichever reads.
#include "platform/plist/PlistXmlReader.h"

#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistXmlBuilder.h"
#include "platform/plist/PlistXmlPlainReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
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

// Every '<' and '=', which is never less than what pastTheValueCap()
// counts. Counted in blocks of 16 bytes with a counter for each byte of
// the block, which compilers turn into vector instructions; a counter takes
// at most two a byte, so it stays within 8 bits over 127 blocks.
std::uint64_t tagsAndEqualSigns(std::string_view text)
{
    constexpr std::size_t kWidth = 16;
    constexpr std::size_t kBlocksPerRound = 127;
    std::uint64_t count = 0;
    std::size_t i = 0;
    while (text.size() - i >= kWidth) {
        std::array<std::uint8_t, kWidth> counters {};
        const std::size_t end = i + std::min((text.size() - i) / kWidth, kBlocksPerRound) * kWidth;
        for (; i < end; i += kWidth) {
            for (std::size_t k = 0; k < kWidth; ++k)
                counters[k] = std::uint8_t(counters[k] + (text[i + k] == '<') + (text[i + k] == '='));
        }
        for (std::uint8_t c : counters)
            count += c;
    }
    for (; i < text.size(); ++i)
        count += std::uint64_t(text[i] == '<') + std::uint64_t(text[i] == '=');
    return count;
}

// A document of too many values is refused before anything is built, so
// that it costs no more than this scan (and most documents only the quick
// count of tagsAndEqualSigns()). Every start tag but <key> and
// <plist> counts, which is never less than the values the document holds
// (tags inside comments and CDATA count too); so do CDATA sections and
// every '=', as the parser's tree holds a node for each of them and for
// each attribute. The offset where the count passes the cap, or nothing.
std::optional<std::size_t> pastTheValueCap(std::string_view text)
{
    if (tagsAndEqualSigns(text) <= kMaxValues)
        return std::nullopt;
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

std::optional<Error> refusedByTheValueCap(std::string_view text)
{
    if (const auto at = pastTheValueCap(text)) {
        return Error { "XML property list refused: it holds more than " + std::to_string(kMaxValues / 1000000)
                       + " million values (at byte " + std::to_string(*at) + ")" };
    }
    return std::nullopt;
}

// On text that is the caller's to change.
Expected<Plist> readByTreeInPlace(std::string& text)
{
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

// The value, unless the tree reader must read the text.
std::optional<Expected<Plist>> readWithoutTree(std::string_view text)
{
    if (auto refusal = refusedByTheValueCap(text))
        return Expected<Plist>(std::move(*refusal));
    if (auto plain = readPlainXml(text))
        return Expected<Plist>(std::move(*plain));
    return std::nullopt;
}

std::string copyOf(std::string_view text)
{
    std::string copy;
    copy.reserve(text.size() + 1);
    copy.assign(text);
    return copy;
}

} // namespace

Expected<Plist> readXmlInPlace(std::string& text)
{
    if (auto read = readWithoutTree(text))
        return std::move(*read);
    return readByTreeInPlace(text);
}

Expected<Plist> readXml(std::string_view text)
{
    if (auto read = readWithoutTree(text))
        return std::move(*read);
    std::string copy = copyOf(text);
    return readByTreeInPlace(copy);
}

Expected<Plist> readXmlByTree(std::string_view text)
{
    if (auto refusal = refusedByTheValueCap(text))
        return std::move(*refusal);
    std::string copy = copyOf(text);
    return readByTreeInPlace(copy);
}

} // namespace platform::plist
