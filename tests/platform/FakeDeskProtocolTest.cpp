/*
 * Checks the coding of accessibility values and input events for the fake desk. Good data goes
 * through encoding and back and must compare equal; bad data must decode to nothing.
 */
#include "platform/fakedesk/FakeDeskProtocol.h"

#include "platform/plist/PlistIO.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace platform::fakedesk;

TEST(FakeDeskProtocol, ValuesAndEventsSurviveTheRoundTripWithTheirKinds)
{
    // Includes an empty value, a real that is a whole number, a negative coordinate and an array
    // within an array, where a coding could easily lose the kind.
    const ax::Value values[] = {
        ax::Value(),
        ax::Value::string("Viewer"),
        ax::Value::integer(-3),
        ax::Value::real(2.0),
        ax::Value::boolean(true),
        ax::Value::point({ 1.5, -2 }),
        ax::Value::size({ 640, 480 }),
        ax::Value::element({ 42 }),
        ax::Value::error(ax::AXError::AttributeUnsupported),
        ax::Value::array({ ax::Value::string("a"), ax::Value::array({ ax::Value::integer(1) }) }),
    };
    for (const auto& v : values) {
        // A frame carries a dictionary, so the value travels under a key of its own.
        PlistDictionary message;
        message.set("V", encodeValue(v));
        auto back = fromFrame(toFrame(message));
        ASSERT_TRUE(back);
        EXPECT_EQ(decodeValue(*back->find("V")), v) << v.describe();
    }
    const events::PostedEvent posted[] = {
        events::PostedEvent::key(events::KeySource::Private, 59, true, events::kFlagControl),
        events::PostedEvent::mouseEvent(events::MouseEventType::LeftDragged, { 3, 4 }, 0),
        events::PostedEvent::scroll(2, 0, -5),
    };
    // Events are checked without a frame, straight from encoder to decoder.
    for (const auto& e : posted)
        EXPECT_EQ(decodeEvent(encodeEvent(e)), e) << e.describe();
}

TEST(FakeDeskProtocol, MalformedInputDecodesToNothing)
{
    // Every text is well-formed plist, as the assertion in the loop confirms, so the refusal is
    // decodeValue's own. The point has one coordinate instead of two, and an array with one
    // undecodable member fails as a whole.
    const char* badValues[] = {
        "<dict/>",
        "<dict><key>T</key><string>int</string><key>V</key><string>1</string></dict>",
        "<dict><key>T</key><string>point</string><key>V</key><string>{1}</string></dict>",
        "<dict><key>T</key><string>element</string><key>V</key><integer>-4</integer></dict>",
        "<dict><key>T</key><string>array</string><key>V</key><array><dict/></array></dict>",
        "<dict><key>T</key><string>weird</string><key>V</key><integer>1</integer></dict>",
        "<array/>",
    };
    for (const char* text : badValues) {
        auto p = plist::parse(std::string("<plist version=\"1.0\">") + text + "</plist>");
        ASSERT_TRUE(p) << text;
        EXPECT_FALSE(decodeValue(*p)) << text;
    }
    // These too parse as plist. Among them, key code 70000 does not fit in 16 bits, and the scroll
    // event announces a wheel but gives no amount.
    const char* badEvents[] = {
        "<dict><key>Kind</key><string>key</string><key>KeyCode</key><integer>70000</integer></dict>",
        ("<dict><key>Kind</key><string>mouse</string><key>Mouse</key><string>right-down</string>"
         "<key>Point</key><string>{1, 2}</string></dict>"),
        "<dict><key>Kind</key><string>scroll</string><key>WheelCount</key><integer>1</integer></dict>",
        "<dict><key>Kind</key><string>teleport</string></dict>",
    };
    for (const char* text : badEvents) {
        auto p = plist::parse(std::string("<plist version=\"1.0\">") + text + "</plist>");
        ASSERT_TRUE(p) << text;
        EXPECT_FALSE(decodeEvent(*p)) << text;
    }
    const std::uint8_t garbage[] = { 0xFF, 0x00, '<', 'p' };
    EXPECT_FALSE(fromFrame(garbage));
    // A missing reply counts as a bad request, so callers need no separate check for it.
    EXPECT_EQ(statusOf(std::nullopt), kBadRequest);
}

} // namespace
