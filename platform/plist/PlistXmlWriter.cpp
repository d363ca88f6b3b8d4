// toXml(): the XML form of a property list, laid out the way the platform's
// own writer lays it out (tabs, one element a line, base64 data on lines of
// its own), so that files we write look like files users already have.
#include "platform/plist/PlistIO.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace platform::plist {

namespace {

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kFooter = "</plist>\n";

// Seconds from 1970-01-01 to 2001-01-01, the origin of property-list dates.
constexpr double kDateOriginUnix = 978307200.0;
// Base64 characters a line in <data>.
constexpr std::size_t kBase64Line = 76;

class XmlWriter {
public:
    explicit XmlWriter(std::string& out) : out_(out) {}
    void value(const Plist& v, int indent);

private:
    void tabs(int n) { out_.append(static_cast<std::size_t>(n), '\t'); }
    void escaped(std::string_view text);
    void element(int indent, std::string_view tag, std::string_view text);
    void dictionary(const PlistDictionary& d, int indent);
    void array(const PlistArray& a, int indent);
    void data(const PlistData& bytes, int indent);
    void date(double seconds, int indent);

    std::string& out_;
};

// Length of the character at text[i] that XML 1.0 cannot hold, or 0: the
// control characters other than tab, newline and carriage return, and the
// non-characters U+FFFE and U+FFFF.
std::size_t unwritableAt(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    if (c == 0xEF && text.size() - i >= 3 && text[i + 1] == '\xBF' && (text[i + 2] == '\xBE' || text[i + 2] == '\xBF'))
        return 3;
    return 0;
}

// Escapes markup and leaves out what XML cannot hold, so that every
// document written reads back as written. A carriage return is written as
// a character reference, because a reader turns a raw one into a newline.
void XmlWriter::escaped(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        std::size_t length = 1;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '\r': entity = "&#13;"; break;
        default:
            length = unwritableAt(text, i);
            if (length == 0)
                continue;
        }
        out_.append(text.substr(start, i - start));
        out_.append(entity);
        start = i + length;
        i = start - 1;
    }
    out_.append(text.substr(start));
}

void XmlWriter::element(int indent, std::string_view tag, std::string_view text)
{
    tabs(indent);
    out_ += '<';
    out_ += tag;
    out_ += '>';
    escaped(text);
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
}

void XmlWriter::dictionary(const PlistDictionary& d, int indent)
{
    tabs(indent);
    if (d.empty()) {
        out_ += "<dict/>\n";
        return;
    }
    out_ += "<dict>\n";
    for (const auto& [key, v] : d) {
        element(indent + 1, "key", key);
        value(v, indent + 1);
    }
    tabs(indent);
    out_ += "</dict>\n";
}

void XmlWriter::array(const PlistArray& a, int indent)
{
    tabs(indent);
    if (a.empty()) {
        out_ += "<array/>\n";
        return;
    }
    out_ += "<array>\n";
    for (const Plist& v : a)
        value(v, indent + 1);
    tabs(indent);
    out_ += "</array>\n";
}

void XmlWriter::data(const PlistData& bytes, int indent)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    tabs(indent);
    out_ += "<data>\n";
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        if (column == 0)
            tabs(indent);
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        const std::uint32_t group = (std::uint32_t(bytes[i]) << 16) | (n > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0)
            | (n > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        out_ += kAlphabet[(group >> 18) & 63];
        out_ += kAlphabet[(group >> 12) & 63];
        out_ += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out_ += n > 2 ? kAlphabet[group & 63] : '=';
        column += 4;
        if (column == kBase64Line) {
            out_ += '\n';
            column = 0;
        }
    }
    if (column != 0)
        out_ += '\n';
    tabs(indent);
    out_ += "</data>\n";
}

void XmlWriter::date(double seconds, int indent)
{
    const auto unix = static_cast<std::time_t>(std::floor(seconds + kDateOriginUnix));
    std::tm tm {};
    gmtime_r(&unix, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    element(indent, "date", text);
}

void XmlWriter::value(const Plist& v, int indent)
{
    char number[32];
    switch (v.type()) {
    case Plist::Type::Dictionary:
        dictionary(*v.asDictionary(), indent);
        return;
    case Plist::Type::Array:
        array(*v.asArray(), indent);
        return;
    case Plist::Type::String:
        element(indent, "string", *v.asString());
        return;
    case Plist::Type::Integer: {
        const auto r = std::to_chars(number, number + sizeof number, *v.number<std::int64_t>());
        element(indent, "integer", std::string_view(number, r.ptr - number));
        return;
    }
    case Plist::Type::Real: {
        // Shortest text that reads back as the same double.
        const auto r = std::to_chars(number, number + sizeof number, *v.number<double>());
        element(indent, "real", std::string_view(number, r.ptr - number));
        return;
    }
    case Plist::Type::Boolean:
        tabs(indent);
        out_ += *v.number<bool>() ? "<true/>\n" : "<false/>\n";
        return;
    case Plist::Type::Data:
        data(*v.asData(), indent);
        return;
    case Plist::Type::Date:
        date(*v.asDate(), indent);
        return;
    }
}

} // namespace

std::string toXml(const Plist& value)
{
    std::string out;
    out.reserve(4096);
    out += kHeader;
    XmlWriter(out).value(value, 0);
    out += kFooter;
    return out;
}

} // namespace platform::plist
