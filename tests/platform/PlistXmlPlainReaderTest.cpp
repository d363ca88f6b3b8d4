/*
 * Compares two readers of XML property lists: readPlainXml, which takes only a restricted form,
 * and readXmlByTree, which serves as the reference. For texts in the plain form both must succeed
 * with equal values and equal output from toXml. For the other texts the plain reader must return
 * nothing, and platform::plist::parse must match the tree reader in value or in error message.
 * Both loops print the name of the failing row.
 */
#include "platform/plist/PlistIO.h"
#include "platform/plist/PlistXmlPlainReader.h"
#include "platform/plist/PlistXmlReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::plist::readPlainXml;
using platform::plist::readXmlByTree;

// Puts a line feed on both sides of the body, so its users also cover white space around the top
// value. Rows that need another header, or none, spell out their whole text.
std::string document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
        + body + "\n</plist>\n";
}

// The depth counts arrays alone: the plist element added by document() is not part of it, so
// kMaxDepth arrays still pass and one more does not.
std::string nestedArrays(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return text;
}

struct Form {
    const char* name;
    // A std::string because one row holds a NUL byte; that row passes its length, 20, since
    // construction from a bare literal would stop at the NUL.
    std::string text;
};

TEST(PlistXmlPlainReader, ReadsThePlainFormToTheValueOfTheParsersTree)
{
    // No expected values are listed, as the tree reader supplies them. For the repeated key, first
    // place and last value mean a = 2 followed by b = true.
    const Form kPlain[] = {
        { "a dictionary as our writer writes it", document("<dict>\n\t<key>a</key>\n\t<integer>1</integer>\n</dict>") },
        { "the standard entities and character references",
          document("<array><string>&lt;&gt;&amp;&quot;&apos;&#65;&#x20AC;&#x1F600;</string></array>") },
        { "a repeated key: its first place, its last value",
          document("<dict><key>a</key><integer>1</integer><key>b</key><true/><key>a</key><integer>2</integer></dict>") },
        { "attributes, white space in tags, empty elements",
          "<plist version='1.0' x = \"y\" >\n<dict ><key/><string/><key>e</key><array></array ><key>d</key><dict/></dict></plist>" },
        { "white space kept in a string and a key, allowed in <true>",
          document("<dict><key> </key><string> \t</string><key>t</key><true> </true></dict>") },
        { "every scalar kind",
          document("<array><integer>-0012</integer><integer>0x1F</integer><real>2.5e3</real>"
                   "<date>2001-01-01T00:00:00.5Z</date><data>AAEC\n/w==</data><false/></array>") },
        { "a byte-order mark and no declaration", "\xEF\xBB\xBF<plist><array/></plist>" },
        { "a value without <plist>, white space around it", "\n<dict><key>k</key><string>v</string></dict>\n" },
        { "nesting at the limit", document(nestedArrays(platform::plist::kMaxDepth)) },
        { "a DOCTYPE with '>' in its quotes", "<!DOCTYPE plist SYSTEM \"a>b\"><plist><true/></plist>" },
        { "carriage returns between elements only", "<plist>\r\n<array>\r\n<false/>\r\n</array>\r\n</plist>\r\n" },
    };
    for (const Form& form : kPlain) {
        const auto plain = readPlainXml(form.text);
        // Ends the test on failure, as the comparisons below dereference the result.
        ASSERT_TRUE(plain) << form.name;
        const auto tree = readXmlByTree(form.text);
        ASSERT_TRUE(tree) << form.name << ": " << tree.error();
        EXPECT_EQ(*plain, *tree) << form.name;
        // Keys in the same order as well.
        EXPECT_EQ(platform::plist::toXml(*plain), platform::plist::toXml(*tree)) << form.name;
    }
}

TEST(PlistXmlPlainReader, LeavesEveryOtherFormToTheParsersTree)
{
    // A row here need not be invalid: the one with a comment is well formed, the one with an
    // unclosed element is not, and the plain reader declines both alike.
    const Form kOther[] = {
        { "a comment", document("<!-- a note --><true/>") },
        { "CDATA", document("<string>a<![CDATA[<b>]]>c</string>") },
        { "a processing instruction", document("<?note x?><true/>") },
        { "a carriage return in a text", document("<string>a\r\nb</string>") },
        { "another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>caf\xE9</string></plist>" },
        { "an entity of the document's own", document("<string>&other;</string>") },
        { "a NUL character reference", document("<string>a&#0;b</string>") },
        { "a NUL in a text", document(std::string("<string>a\0b</string>", 20)) },
        { "an internal DTD subset", "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>" },
        { "an integer with a suffix", document("<integer>12abc</integer>") },
        { "an element not closed", "<plist><array><true/></plist>" },
        { "a closing tag of another element", "<plist><array></dict></plist>" },
        { "a key without its value", document("<dict><key>a</key></dict>") },
        { "text outside elements", document("<true/>") + "x" },
        { "nesting past the limit", document(nestedArrays(platform::plist::kMaxDepth + 1)) },
    };
    for (const Form& form : kOther) {
        EXPECT_FALSE(readPlainXml(form.text)) << form.name;
        // And reading it is reading it by the tree, value or message.
        const auto read = platform::plist::parse(form.text);
        const auto tree = readXmlByTree(form.text);
        // Must hold before the branch below, which tests read alone and then reaches into tree as
        // well.
        ASSERT_EQ(read.ok(), tree.ok()) << form.name;
        if (read)
            EXPECT_EQ(*read, *tree) << form.name;
        else
            EXPECT_EQ(read.error(), tree.error()) << form.name;
    }
}

} // namespace
