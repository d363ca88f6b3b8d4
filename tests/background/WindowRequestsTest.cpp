// The pointer and window requests: QGlM, QWiP and QTWP against the front
// application's windows.
#include "ipc/STargetWindowRequestSpec.h"
#include "ipc/SWindowRequestSpec.h"
#include "platform/bundle/Paths.h"
#include "platform/plist/PlistIO.h"
#include "tests/background/AssistantFixtures.h"
#include "tests/background/AssistantServiceTestSupport.h"

#include <cstring>

namespace {

using namespace assistant_tests;
using assistant_fixtures::window;

// Checks what the assistant service answers to three messages by comparing the whole reply as hex,
// with "no reply" standing for a refused request. Two builders turn a title or a list of targets
// into payload bytes through the specs' own serializers; the tests load windows as plist text,
// front window first, and pass the bytes to ask(). In the table loops reset() and load() come
// before the request, so a case meets just its own windows. Numbers in the replies are 32-bit
// little-endian.
Bytes windowRequest(const std::string& name, bool partial)
{
    SWindowRequestSpec request(name, partial);
    auto bytes = request.Serialize();
    return { bytes.begin(), bytes.end() };
}

QNL_Driver_TargetWindowInfo target(const char* name, const char* alternate, bool hasAlternate)
{
    QNL_Driver_TargetWindowInfo t;
    std::strncpy(t.name, name, sizeof t.name - 1);
    std::strncpy(t.alternateName, alternate, sizeof t.alternateName - 1);
    t.hasAlternate = hasAlternate;
    t.bottomOffset = 43;
    t.locationType = QNL_Driver_TargetWindowInfo::kFromRightEdge;
    return t;
}

// The shuttle procedure's targets, as the driver sends them.
Bytes shuttleTargets()
{
    // The order matters: a reply begins with the index of the matched target, so Canvas is 0,
    // Timeline 1, Viewer: 2 and Log 3. Timeline alone has an alternate here.
    const QNL_Driver_TargetWindowInfo targets[] = {
        target("Canvas", "Canvas", false),
        target("Timeline", "Canvas", true),
        target("Viewer:", "Viewer:", false),
        target("Log", "Log", false),
    };
    STargetWindowRequestSpec request(targets);
    auto bytes = request.Serialize();
    return { bytes.begin(), bytes.end() };
}

using AssistantWindows = AssistantServiceTest;

TEST_F(AssistantWindows, GlobalMouseAlwaysRepliesTheTruncatedPointer)
{
    // The fractions are cut: 100 is 0x64 and 780 is 0x30C. Rounding to the nearest would give 101
    // and 781 and fail.
    desktop().setPointer({ 100.7, 780.9 });
    EXPECT_EQ(hexOf(ask(MessageID::QGlM)), "640000000C030000");
    EXPECT_EQ(hexOf(ask(MessageID::QGlM, hex("DE AD BE"))), "640000000C030000") << "any payload is ignored";
    // -3.9 becomes -3, sent as FDFFFFFF, and 1e12 is held at the largest signed 32-bit value, sent
    // as FFFFFF7F.
    desktop().setPointer({ -3.9, 1e12 });
    EXPECT_EQ(hexOf(ask(MessageID::QGlM)), "FDFFFFFFFFFFFF7F") << "toward zero, saturated";
}

TEST_F(AssistantWindows, WindowByTitleMakesItMainAndRepliesItsGeometry)
{
    struct Case {
        const char* name;
        std::string windows;
        std::string wanted;
        bool partial;
        std::string reply;
    };
    const std::string viewer = window("Viewer: Timeline", "{10, 20}", "{800, 600}");
    const Case cases[] = {
        { "partial match", viewer, "Viewer", true, "0A000000140000002003000058020000" },
        { "exact match only for equal titles", viewer, "Viewer", false, "no reply" },
        { "exact match", viewer, "Viewer: Timeline", false, "0A000000140000002003000058020000" },
        { "case-sensitive", viewer, "viewer", true, "no reply" },
        { "an empty name matches no title partly", viewer, "", true, "no reply" },
        { "an unreadable title in front stops the search", window("", "{0, 0}", "{5, 5}") + viewer, "Viewer", true,
          "no reply" },
        { "a window that refuses to become main",
          window("Viewer: Timeline", "{10, 20}", "{800, 600}", "<key>RefusesMain</key><true/>"), "Viewer", true,
          "no reply" },
        { "no size", "<dict><key>AXTitle</key><string>Viewer</string></dict>", "Viewer", true, "no reply" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        load(c.windows);
        EXPECT_EQ(hexOf(ask(MessageID::QWiP, windowRequest(c.wanted, c.partial))), c.reply);
        if (c.reply != "no reply") {
            // The log is compared whole, so a matching request has to make the window main exactly
            // once, and an entry left from an earlier case would fail it.
            EXPECT_EQ(log_, (std::vector<std::string> { "set AXMain true \"Viewer: Timeline\"" }));
        }
    }
}

TEST_F(AssistantWindows, TargetWindowRepliesTheMatchedTargetAndTheAlternatesGeometry)
{
    const std::string timeline = window("Timeline 1", "{0, 0}", "{300, 200}");
    const std::string canvas = window("Canvas", "{0, 400}", "{800, 600}");
    const std::string viewer = window("Viewer: 2", "{5, 6}", "{7, 8}");
    struct Case {
        const char* name;
        std::string windows;
        std::string reply;
    } const cases[] = {
        { "the timeline in front uses the canvas", timeline + canvas, "01000000000000009001000020030000" "58020000" },
        { "the first window that matches wins", viewer + canvas, "02000000050000000600000007000000" "08000000" },
        { "an alternate that no window matches", timeline + viewer, "no reply" },
        { "an unreadable title fails the request", window("", "{0, 0}", "{1, 1}") + canvas, "no reply" },
        { "no target matches", window("Browser", "{0, 0}", "{1, 1}"), "no reply" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        load(c.windows);
        // In the first case the front window matches target 1, whose alternate is Canvas, so the
        // reply is 1 followed by the canvas's 0, 400, 800, 600 and not the timeline's 0, 0, 300,
        // 200.
        EXPECT_EQ(hexOf(ask(MessageID::QTWP, shuttleTargets())), c.reply);
    }
    // The count says five entries, but a single byte follows.
    EXPECT_EQ(hexOf(ask(MessageID::QTWP, hex("05 00 00 00 41"))), "no reply") << "a broken list";
}

TEST_F(AssistantWindows, TargetNamesAreLookedUpInTheTitleTableOfTheLanguage)
{
    bundle_ = makeAssistantBundle("de");
    const std::string folder = platform::paths::applicationSupport();
    ASSERT_TRUE(platform::paths::makeFolders(folder));
    platform::PlistDictionary titles;
    titles.set("Canvas", platform::Plist::string("Leinwand"));
    titles.set("Viewer:", platform::Plist::string("Anzeige:"));
    ASSERT_TRUE(platform::plist::writeFileAtomic(folder + "/de.plist", platform::Plist(titles)));
    // Timeline 1 is passed over because its target has no table entry, and the window titled
    // Canvas because that target now looks for Leinwand. The third window matches as target 0 with
    // 0, 400, 800, 600.
    load(window("Timeline 1", "{0, 0}", "{300, 200}") + window("Canvas", "{1, 1}", "{2, 2}")
         + window("Leinwand", "{0, 400}", "{800, 600}"));
    service();
    tick();
    EXPECT_EQ(service().GetCurrentLanguage(), "de");
    EXPECT_EQ(hexOf(ask(MessageID::QTWP, shuttleTargets())), "00000000000000009001000020030000" "58020000")
        << "the timeline is not in the table, and the canvas goes by its German title";
}

} // namespace
