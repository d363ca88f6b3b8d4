// The elements of an XML property list, and the values of the scalar ones
// from their texts, for the readers of PlistXmlReader.h.
#pragma once

#include "platform/plist/Plist.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::plist {

enum class XmlKind : std::uint8_t { Plist, Dict, Array, Key, String, Integer, Real, True, False, Data, Date };
inline constexpr std::size_t kXmlKinds = static_cast<std::size_t>(XmlKind::Date) + 1;

// Element names and what they are, for the messages as well.
struct XmlElementName {
    std::string_view name;
    XmlKind kind;
};
inline constexpr std::array<XmlElementName, kXmlKinds> kXmlElementNames { {
    { "plist", XmlKind::Plist },   { "dict", XmlKind::Dict },       { "array", XmlKind::Array },
    { "key", XmlKind::Key },       { "string", XmlKind::String },   { "integer", XmlKind::Integer },
    { "real", XmlKind::Real },     { "true", XmlKind::True },       { "false", XmlKind::False },
    { "data", XmlKind::Data },     { "date", XmlKind::Date },
} };

constexpr bool inKindOrder()
{
    for (std::size_t i = 0; i < kXmlElementNames.size(); ++i) {
        if (kXmlElementNames[i].kind != static_cast<XmlKind>(i))
            return false;
    }
    return true;
}
static_assert(inKindOrder(), "kXmlElementNames is indexed by XmlKind");

constexpr std::string_view nameOf(XmlKind kind)
{
    return kXmlElementNames[static_cast<std::size_t>(kind)].name;
}

// The kind of an element by its name, which ends in a NUL.
std::optional<XmlKind> kindOf(const char* name);
// Elements whose text is their value.
bool holdsText(XmlKind kind);

constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// On a text that ends in a NUL.
bool allSpace(const char* text);
std::string_view trimmed(std::string_view text);

// Sets `out` to the value of a scalar element of `kind` (not a key) from its
// text, or says why the text is not one.
std::optional<std::string> scalarValue(XmlKind kind, std::string_view text, Plist& out);

} // namespace platform::plist
