/*
 * Scans the raw text of an XML property list once, from one '<' to the next, before a parser
 * builds anything from it. Comments, CDATA sections and processing instructions are skipped whole,
 * so markup inside them does not count; declarations other than a plain DOCTYPE are refused. Of
 * the tags, just <dict> and <array> matter: a stack of the open ones limits the nesting and makes
 * each closing tag match. The first broken rule ends the scan with its message.
 */
#include "platform/plist/PlistXmlGuard.h"

#include "platform/plist/PlistIO.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::plist {

namespace {

// `at` must not lie beyond the end of `text`, or the subtraction wraps. The casts are needed
// because toupper is undefined for negative char values.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_' || c == '-' || c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class Container : char { Dictionary, Array };

// Skips a construct that runs from `at` to `terminator`; npos when it never ends.
std::size_t skipPast(std::string_view text, std::size_t at, std::string_view terminator)
{
    const std::size_t end = text.find(terminator, at);
    return end == std::string_view::npos ? end : end + terminator.size();
}

} // namespace

std::optional<std::string> checkXmlBeforeParse(std::string_view text)
{
    constexpr auto npos = std::string_view::npos;
    // The containers open at this point, outermost first; entries from `depth` on have no meaning.
    std::array<Container, kMaxDepth> open {};
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != npos) {
        if (text.substr(i).starts_with("<!--")) {
            // The search starts behind the opener, so that its own dashes cannot close it: "<!-->"
            // is still open.
            if ((i = skipPast(text, i + 4, "-->")) == npos)
                return "malformed XML property list: unterminated comment";
            continue;
        }
        if (text.substr(i).starts_with("<![CDATA[")) {
            if ((i = skipPast(text, i + 9, "]]>")) == npos)
                return "malformed XML property list: unterminated CDATA section";
            continue;
        }
        if (startsWithIgnoringCase(text, i, "<!ENTITY"))
            return "XML property list refused: entity declarations are not accepted";
        if (startsWithIgnoringCase(text, i, "<!DOCTYPE")) {
            const std::size_t end = text.find('>', i);
            if (end == npos)
                return "malformed XML property list: unterminated DOCTYPE";
            if (text.substr(i, end - i).find('[') != npos)
                return "XML property list refused: internal DTD subsets are not accepted";
            i = end + 1;
            continue;
        }
        // Comments, CDATA sections and the DOCTYPE begin with "<!" as well, so this test has to
        // follow theirs.
        if (text.substr(i).starts_with("<!"))
            return "XML property list refused: unexpected markup declaration";
        if (text.substr(i).starts_with("<?")) {
            if ((i = skipPast(text, i + 2, "?>")) == npos)
                return "malformed XML property list: unterminated processing instruction";
            continue;
        }
        const bool closing = i + 1 < text.size() && text[i + 1] == '/';
        const std::size_t nameStart = i + 1 + (closing ? 1 : 0);
        std::size_t nameEnd = nameStart;
        // The name is read to its end, so that "dictionary" is not taken for "dict".
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const std::size_t end = text.find('>', nameEnd);
        if (end == npos)
            return "malformed XML property list: unterminated tag";
        const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
        // Moved past the tag before any `continue` below, or the loop would find the same '<'
        // again.
        i = end + 1;
        if (name != "dict" && name != "array")
            continue;
        const Container kind = name == "dict" ? Container::Dictionary : Container::Array;
        // Containers carry no attributes; a tag with anything more than
        // spaces and a final '/' is refused rather than guessed at.
        std::string_view rest = text.substr(nameEnd, end - nameEnd);
        const bool selfClosing = !closing && rest.ends_with('/');
        if (selfClosing)
            rest.remove_suffix(1);
        if (!std::all_of(rest.begin(), rest.end(), isSpace))
            return "malformed XML property list: unexpected text in <" + std::string(name) + "> tag";
        // Opens and closes at once, so the stack stays as it is.
        if (selfClosing)
            continue;
        if (closing) {
            // Only the innermost container may close: "<dict><array></dict>" is refused at its
            // last tag.
            if (depth == 0 || open[depth - 1] != kind)
                return "malformed XML property list: unexpected </" + std::string(name) + ">";
            --depth;
        } else {
            // Tested before the write, which keeps the index inside `open`.
            if (depth == kMaxDepth)
                return "XML property list nested deeper than " + std::to_string(kMaxDepth) + " levels";
            open[depth++] = kind;
        }
    }
    return std::nullopt;
}

} // namespace platform::plist
