// Property lists, XML or binary, read and written back.
//
// Rules: reading gives a value or an error; the XML written for a value
// reads back, and writing that again gives the same bytes; where every
// text of the value is one XML can hold, the value read back equals the
// first (dates to the second, which is what XML dates carry); and XML that
// the plain reader reads, the parser's tree reads to the very same value.
#include "fuzz/support/FuzzCheck.h"
#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistXmlPlainReader.h"
#include "platform/plist/PlistXmlReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using platform::Plist;

// Whether `text` is UTF-8 of characters that XML 1.0 can hold.
bool xmlCanHold(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = std::uint8_t(text[i]);
        std::uint32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0xF0 && lead < 0xF5) {
            c = lead & 0x07;
            length = 4;
        } else if (lead >= 0xE0) {
            c = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            c = lead & 0x1F;
            length = 2;
        } else if (lead >= 0x80) {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = std::uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        const bool shortest = length == 1 || (length == 2 && c >= 0x80) || (length == 3 && c >= 0x800)
            || (length == 4 && c >= 0x10000);
        const bool xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!shortest || !xmlChar)
            return false;
        i += length;
    }
    return true;
}

bool textsFitXml(const Plist& value)
{
    if (const auto* s = value.asString())
        return xmlCanHold(*s);
    if (const auto* a = value.asArray()) {
        for (const Plist& item : *a) {
            if (!textsFitXml(item))
                return false;
        }
    }
    if (const auto* d = value.asDictionary()) {
        for (const auto& [key, item] : *d) {
            if (!xmlCanHold(key) || !textsFitXml(item))
                return false;
        }
    }
    return true;
}

enum class Dates { ToTheSecond, Exactly };

// Equality with dictionary keys in the same order, reals bit for bit (NaN
// equals NaN), and dates to the whole second of the first (which is what
// XML dates carry) or exactly.
bool same(const Plist& first, const Plist& second, Dates dates)
{
    if (first.type() != second.type())
        return false;
    switch (first.type()) {
    case Plist::Type::Real: {
        const double a = *first.number<double>();
        const double b = *second.number<double>();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Plist::Type::Date:
        return (dates == Dates::Exactly ? *first.asDate() : std::floor(*first.asDate())) == *second.asDate();
    case Plist::Type::Array: {
        const auto& a = *first.asArray();
        const auto& b = *second.asArray();
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [dates](const Plist& x, const Plist& y) { return same(x, y, dates); });
    }
    case Plist::Type::Dictionary: {
        const auto& a = *first.asDictionary();
        const auto& b = *second.asDictionary();
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [dates](const auto& x, const auto& y) {
                   return x.first == y.first && same(x.second, y.second, dates);
               });
    }
    default:
        return first == second;
    }
}

void plainReadsAsTheTree(std::string_view text)
{
    const auto plain = platform::plist::readPlainXml(text);
    if (!plain)
        return;
    const auto tree = platform::plist::readXmlByTree(text);
    FUZZ_CHECK(tree.ok());
    FUZZ_CHECK(same(*plain, *tree, Dates::Exactly));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!text.starts_with("bplist00") && size <= platform::plist::kMaxInputBytes)
        plainReadsAsTheTree(text);
    const auto read = platform::plist::parse(std::span(data, size));
    if (!read)
        return 0;
    const std::string written = platform::plist::toXml(*read);
    const auto reread = platform::plist::parse(written);
    FUZZ_CHECK(reread.ok());
    FUZZ_CHECK(platform::plist::toXml(*reread) == written);
    if (textsFitXml(*read))
        FUZZ_CHECK(same(*read, *reread, Dates::ToTheSecond));
    return 0;
}
