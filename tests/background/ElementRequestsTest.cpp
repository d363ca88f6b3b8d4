// The element requests: QElV, QElP, QEPp, QBtP and QPth, the role rules of
// the search and the path cache.
#include "background/ElementServices.h"
#include "tests/background/AssistantFixtures.h"
#include "tests/background/AssistantServiceTestSupport.h"

namespace {

using namespace assistant_tests;
using platform::ax::Value;

// Loading in SetUp() rather than in the constructor means that a fatal failure in load() keeps the
// test body from running.
class AssistantElements : public AssistantServiceTest {
protected:
    void SetUp() override { load(assistant_fixtures::kElementWindows); }
};

TEST_F(AssistantElements, PositionsValuesAndParents)
{
    // Turns the value of _NS:8 into a point, so that the QElV row for it below has an element that
    // exists but holds no number.
    tree().set(element("_NS:8"), "AXValue", Value::point({ 1, 2 }));
    // Payloads and replies are 32-bit little-endian numbers in hex. 7B000000 is 123 and so names
    // "_NS:123"; the reply 75000000 D9000000 is 117 and 217, the position (100, 200) with 17 added
    // to each coordinate. QEPp adds nothing: 5A and B4 are 90 and 180, the parent's own position.
    struct Case {
        MessageID id;
        const char* payload;
        const char* reply;
    } const cases[] = {
        { MessageID::QElP, "7B000000", "75000000D9000000" },   // _NS:123 at (100, 200), plus 17
        { MessageID::QEPp, "7B000000", "5A000000B4000000" },   // its parent at (90, 180)
        { MessageID::QElV, "7B000000", "2A000000" },           // 42
        { MessageID::QElV, "07000000", "11000000" },           // "17 dB"
        { MessageID::QElV, "08000000", "no reply" },           // a point is no number
        { MessageID::QElV, "00000080", "05000000" },           // _NS:2147483648, unsigned
        { MessageID::QElV, "7B000000FFFF", "2A000000" },       // extra bytes are not read
        { MessageID::QElV, "7B0000", "no reply" },             // shorter than an element number
        { MessageID::QElP, "", "no reply" },
        { MessageID::QElP, "2C010000", "no reply" },           // _NS:300, a static text
        { MessageID::QElP, "2D010000", "no reply" },           // _NS:301, inside a list
        { MessageID::QElP, "39050000", "no reply" },           // no such element
    };
    // The payload in the failure message tells the rows apart, since several of them share one
    // message ID.
    for (const auto& c : cases)
        EXPECT_EQ(hexOf(ask(c.id, hex(c.payload))), c.reply) << c.payload;
}

TEST_F(AssistantElements, OnlyTheWildcardRolesAreFoundAndOnlyContainersSearched)
{
    // Calls the search directly, because the role is an argument here and not part of the request
    // payloads used above.
    ElementServices& elements = service().elements();
    struct Case {
        const char* identifier;
        const char* role;
        bool found;
    } const cases[] = {
        { "_NS:123", "QNLAXAllRoles", true },   { "_NS:7", "QNLAXAllRoles", true },
        { "_NS:8", "QNLAXAllRoles", true },     { "_NS:2147483648", "QNLAXAllRoles", true },
        { "_NS:300", "QNLAXAllRoles", false },  { "_NS:300", "AXStaticText", true },
        { "_NS:301", "AXButton", false },       { "_NS:123", "AXCheckBox", false },
        { "_NS:123", "AXButton", true },
    };
    for (const auto& c : cases) {
        // The cache is looked up by identifier, and "_NS:123" appears with three roles. Clearing
        // it makes each row a fresh search, so that a path found for one role cannot answer for
        // the next.
        elements.ResetPathCache();
        EXPECT_EQ(bool(elements.CopyElementWithIDandRole(c.identifier, c.role)), c.found)
            << c.identifier << " as " << c.role;
    }
}

TEST_F(AssistantElements, ACachedPathIsWalkedUntilItLeadsElsewhere)
{
    const auto position = hex("7B000000");
    // Asked for its side effect: the path has to be in the cache before the lookups below can walk
    // it.
    ask(MessageID::QPth, position);
    const CachedElementPath* cached = service().elements().pathCache().find("_NS:123");
    ASSERT_NE(cached, nullptr) << "QPth caches the path";
    EXPECT_EQ(cached->windowTitle, "Viewer: Timeline");
    EXPECT_EQ(cached->indexes, (std::vector<std::int64_t> { 0, 0, 0 }));

    // Same answer as an uncached search gives, now with the path already stored.
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "75000000D9000000");

    // The button moves: the walk ends on another element, fails and forgets
    // the path; the next lookup searches afresh.
    ASSERT_TRUE(tree().move(element("_NS:123"), tree().findByAttribute("AXTitle", "Canvas")));
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "no reply");
    EXPECT_EQ(service().elements().pathCache().find("_NS:123"), nullptr);
    // The move changed the button's place in the tree but not its AXPosition, so the fresh search
    // gives the same 117 and 217 as before.
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "75000000D9000000");
    // The successful search stored a new path, which now starts at the window the button was moved
    // to.
    EXPECT_EQ(service().elements().pathCache().find("_NS:123")->windowTitle, "Canvas");
}

TEST_F(AssistantElements, ACachedLookupReadsFarFewerAttributesThanASearch)
{
    // Windows full of groups of buttons, the wanted one in the last window.
    reset();
    // reset() has dropped the fixture windows that SetUp() loaded, so the read counts below come
    // from this generated tree alone.
    platform::ax::Element app = tree().applicationElement(502);
    // Makes 5 windows of 40 groups with 2 buttons each, 400 buttons in all, enough for a full
    // search to cost many more reads than a walk along one path.
    for (int w = 0; w < 5; ++w) {
        auto window = tree().addChild(app, "AXWindows");
        tree().set(window, "AXTitle", Value::string("Window " + std::to_string(w)));
        for (int g = 0; g < 40; ++g) {
            auto group = tree().addChild(window);
            tree().set(group, "AXRole", Value::string("AXGroup"));
            for (int b = 0; b < 2; ++b) {
                auto button = tree().addChild(group);
                tree().set(button, "AXRole", Value::string("AXButton"));
                // The number is unique per button: the group and button part reaches at most 10 *
                // 39 + 1 = 391 and so never runs into the next window's thousand.
                tree().set(button, "AXIdentifier", Value::string("_NS:" + std::to_string(1000 * w + 10 * g + b)));
                tree().set(button, "AXPosition", Value::point({ double(w), double(g) }));
            }
        }
    }
    // attributeReads() is a running total, so the cost of one request is the difference around it.
    // The expected reply is 21 and 22: the button of window 4 and group 5 stands at (4, 5), plus
    // 17 each.
    auto readsOf = [&](const Bytes& request) {
        const std::uint64_t before = tree().attributeReads();
        EXPECT_EQ(hexOf(ask(MessageID::QElP, request)), "1500000016000000");
        return tree().attributeReads() - before;
    };
    const Bytes last = hex("D30F0000"); // _NS:4051: window 4, group 5, button 1
    // The order matters: the first request has to search and leaves the path behind, and the
    // second one walks it.
    const std::uint64_t search = readsOf(last);
    const std::uint64_t cached = readsOf(last);
    // Multiplying avoids the rounding of an integer division. With 800 reads for the search, the
    // cached lookup may use at most 39, since 39 * 20 = 780.
    EXPECT_LT(cached * 20, search) << cached << " reads cached against " << search << " searching";
}

TEST_F(AssistantElements, ARetitledWindowFailsTheCachedLookupUntilTheCacheIsReset)
{
    const auto position = hex("7B000000");
    ask(MessageID::QPth, position);
    // The cached path names its window by title, so a new title leaves it without a window to
    // start from. Unlike a walk that ends on the wrong element, this failure does not drop the
    // entry.
    tree().set(tree().findByAttribute("AXTitle", "Viewer: Timeline"), "AXTitle", Value::string("Viewer: Other"));
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "no reply");
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "no reply") << "the entry stays while no window has its title";
    // QAcF carries three 32-bit values, and the first decides about the path cache: 0 keeps it, 1
    // clears it.
    ask(MessageID::QAcF, hex("00000000 01000000 01000000"));
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "no reply") << "QAcF with 0 first keeps the cache";
    ask(MessageID::QAcF, hex("01000000 00000000 00000000"));
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "75000000D9000000");
    // Makes sure that a path under "Viewer: Other" is cached, so the next change of title makes it
    // stale again and QXRs has something to clear.
    ask(MessageID::QPth, position);
    tree().set(tree().findByAttribute("AXTitle", "Viewer: Other"), "AXTitle", Value::string("Viewer: Third"));
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "no reply");
    ask(MessageID::QXRs);
    EXPECT_EQ(hexOf(ask(MessageID::QElP, position)), "75000000D9000000");
}

TEST_F(AssistantElements, PressSearchesAgainWhenTheCachedPathFails)
{
    const auto button = hex("7B000000");
    ask(MessageID::QPth, button);
    // The cached path is now stale. QElP would give no reply here, but QBtP searches again within
    // the same request, so the press still happens.
    tree().set(tree().findByAttribute("AXTitle", "Viewer: Timeline"), "AXTitle", Value::string("Viewer: Other"));
    EXPECT_EQ(ask(MessageID::QBtP, button), std::nullopt) << "a press has no reply";
    // The second way for a path to fail: its window is found, but the button is no longer where
    // the path leads.
    ASSERT_TRUE(tree().move(element("_NS:123"), tree().findByAttribute("AXTitle", "Canvas")));
    EXPECT_EQ(ask(MessageID::QBtP, button), std::nullopt);
    ask(MessageID::QBtP, hex("07000000")); // offers no AXPress
    // One line for each of the two presses and none for _NS:7. The log is what proves the presses,
    // since the requests give no reply either way.
    EXPECT_EQ(log_, (std::vector<std::string> { "action AXPress _NS:123", "action AXPress _NS:123" }));
}

TEST_F(AssistantElements, UntrustedAccessibilityAnswersNothing)
{
    // The fixture still holds _NS:123, so the missing reply comes from the trust setting and not
    // from a failed search.
    tree().setTrusted(false);
    EXPECT_EQ(hexOf(ask(MessageID::QElP, hex("7B000000"))), "no reply");
    EXPECT_EQ(hexOf(ask(MessageID::QWiP, hex("01000000 56 00"))), "no reply");
}

} // namespace
