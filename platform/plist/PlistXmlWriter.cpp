// toXml(): the XML form of a property list, laid out the way the platform's
// own writer lays it out (tabs, one element a line, base64 data on lines of
// its own), so that files we write look like files users already have.
#include "platform/plist/PlistIO.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <unordered_set>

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
    // Both false when characters XML cannot hold were left out.
    bool escaped(std::string_view text);
    bool element(int indent, std::string_view tag, std::string_view text);
    void dictionary(const PlistDictionary& d, int indent);
    bool entries(const PlistDictionary& d, int indent, std::unordered_set<std::string>* keysWritten);
    void array(const PlistArray& a, int indent);
    void data(const PlistData& bytes, int indent);
    void date(double seconds, int indent);

    std::string& out_;
};

// The character at text[i]: its length in bytes, and whether XML 1.0 can
// hold it. It cannot hold the control characters other than tab, newline
// and carriage return, the non-characters U+FFFE and U+FFFF, and bytes
// that are no UTF-8 (taken one at a time, so that what follows is kept).
struct Character {
    std::size_t length;
    bool writable;
};

Character characterAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const auto continuation = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    const unsigned c = byte(0);
    if (c < 0x80)
        return { 1, c >= 0x20 || c == '\t' || c == '\n' || c == '\r' };
    // The second byte's range rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF && continuation(1))
        return { 2, true };
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        if (byte(1) >= low && byte(1) <= high && continuation(2))
            return { 3, !(c == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE) };
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        if (byte(1) >= low && byte(1) <= high && continuation(2) && continuation(3))
            return { 4, true };
    }
    return { 1, false };
}

// Escapes markup and leaves out what XML cannot hold, so that every
// document written reads back as written. A carriage return is written as
// a character reference, because a reader turns a raw one into a newline.
bool XmlWriter::escaped(std::string_view text)
{
    bool whole = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        std::string_view entity;
        std::size_t length = 1;
        if (c == '&')
            entity = "&amp;";
        else if (c == '<')
            entity = "&lt;";
        else if (c == '>')
            entity = "&gt;";
        else if (c == '\r')
            entity = "&#13;";
        else if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) {
            ++i;
            continue;
        } else {
            const Character character = characterAt(text, i);
            length = character.length;
            if (character.writable) {
                i += length;
                continue;
            }
            whole = false;
        }
        out_.append(text.substr(start, i - start));
        out_.append(entity);
        i += length;
        start = i;
    }
    out_.append(text.substr(start));
    return whole;
}

bool XmlWriter::element(int indent, std::string_view tag, std::string_view text)
{
    tabs(indent);
    out_ += '<';
    out_ += tag;
    out_ += '>';
    const bool whole = escaped(text);
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
    return whole;
}

void XmlWriter::dictionary(const PlistDictionary& d, int indent)
{
    tabs(indent);
    if (d.empty()) {
        out_ += "<dict/>\n";
        return;
    }
    out_ += "<dict>\n";
    const std::size_t entriesStart = out_.size();
    if (!entries(d, indent, nullptr)) {
        // A key lost characters, so it may now read as another key of the
        // dictionary: write the entries again, keeping only the first of keys
        // written alike, so that the document reads back as written.
        out_.resize(entriesStart);
        std::unordered_set<std::string> keysWritten;
        entries(d, indent, &keysWritten);
    }
    tabs(indent);
    out_ += "</dict>\n";
}

// Without `keysWritten`, stops with false at the first key that loses
// characters; with it, leaves out every entry whose key is written as an
// earlier one was.
bool XmlWriter::entries(const PlistDictionary& d, int indent, std::unordered_set<std::string>* keysWritten)
{
    for (const auto& [key, v] : d) {
        const std::size_t keyStart = out_.size();
        const bool whole = element(indent + 1, "key", key);
        if (!keysWritten && !whole)
            return false;
        if (keysWritten && !keysWritten->insert(out_.substr(keyStart)).second) {
            out_.resize(keyStart);
            continue;
        }
        value(v, indent + 1);
    }
    return true;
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
