// The service itself: unknown and hostile requests, the language message,
// the driver's port as it comes and goes, a second assistant, the watched
// video editor's setting.
#include "background/ElementServices.h"
#include "ipc/EditorPreferences.h"
#include "platform/bundle/Bundle.h"
#include "platform/ipc/MessagePort.h"
#include "platform/plist/PlistIO.h"
#include "platform/prefs/Preferences.h"
#include "tests/background/AssistantFixtures.h"
#include "tests/background/AssistantServiceTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

using namespace assistant_tests;
using platform::LocalMessagePort;
using platform::RunLoopMode;

class AssistantService : public AssistantServiceTest {
protected:
    // Returns the send status, which the tests below compare: 0 once the message is sent,
    // QNL_SendStatusNoPort while no driver port is open.
    std::int32_t sendPing() { return service().SendMessage(platform::fourCC("QFTC"), hex("00")); }
};

TEST_F(AssistantService, UnknownAndHostileRequestsGetNoReply)
{
    load(assistant_fixtures::kElementWindows);
    struct Case {
        std::uint32_t id;
        const char* payload;
    } const cases[] = {
        { platform::fourCC("QNop"), "" },
        { platform::fourCC("qglm"), "" },
        { 0, "7B000000" },
        { platform::fourCC("QElV"), "7B0000" },
        { platform::fourCC("QWiP"), "010000" },
        { platform::fourCC("QWiP"), "01000000 56 69 65 77" },             // name without its NUL
        { platform::fourCC("QTWP"), "FFFFFFFF" },                         // a count no payload holds
        { platform::fourCC("QTWP"), "01000000 41 00 FFFF0000" },          // a title longer than allowed
        { platform::fourCC("QTWP"), "00000000" },                         // no targets
        { platform::fourCC("QAcF"), "01000000" },
        { platform::fourCC("QBtP"), "" },
        { platform::fourCC("QPth"), "FFFFFFFF" },
    };
    // Calls the handler directly, so an empty result is seen as such and not as a reply that
    // failed to arrive.
    for (const auto& c : cases)
        EXPECT_EQ(service().MessageCallback(c.id, hex(c.payload)), std::nullopt) << c.payload;
    // A refused request must also leave no trace: the loaded windows hold elements, yet none of
    // their paths may have been cached.
    EXPECT_EQ(service().elements().pathCache().size(), 0u);
}

TEST_F(AssistantService, LanguageGoesToTheDriverOnceAtTheFirstTick)
{
    // The expected bytes are the text with its NUL: "en" gives 656E00. When no text is found, the
    // key "QNLLanguage" is sent in its place, 11 characters and the NUL.
    struct Case {
        const char* name;
        std::optional<std::string> bundleLanguage; // none: no bundle
        std::string sent;
    } const cases[] = {
        { "from the bundle", "en", "656E00" },
        { "without a bundle the key itself", std::nullopt, "514E4C4C616E677561676500" },
        { "a bundle without the key", "", "514E4C4C616E677561676500" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        bundle_ = c.bundleLanguage ? makeAssistantBundle(*c.bundleLanguage) : nullptr;
        // The driver's port exists before the service does, so the very first tick can already
        // send.
        DriverPort driver(loop_);
        service();
        EXPECT_TRUE(driver.messages.empty()) << "nothing before the first tick";
        tick();
        ASSERT_TRUE(deliver(driver, 1));
        // Two more ticks and a pass of the loop give a wrongly repeated message the chance to
        // arrive before the count is checked.
        tick();
        tick();
        loop_.runOnce();
        ASSERT_EQ(driver.messages.size(), 1u) << "sent once";
        EXPECT_EQ(driver.messages[0].first, std::int32_t(platform::fourCC("QSLg")));
        EXPECT_EQ(hexOf(driver.messages[0].second), c.sent);
        EXPECT_TRUE(service().languageSent());
        service_.reset();
    }
}

// The limit is 32 bytes including the NUL: 32 characters need 33 bytes and are refused, 31
// characters just fit.
TEST_F(AssistantService, ALanguageTextOf32BytesIsNotSentAndReadAgain)
{
    bundle_ = makeAssistantBundle(std::string(32, 'x'));
    DriverPort driver(loop_);
    service();
    for (int i = 0; i < 3; ++i)
        tick();
    // Serves the driver's port once, so that a message sent by mistake would show up in the empty
    // check.
    loop_.runOnce();
    EXPECT_TRUE(driver.messages.empty());
    EXPECT_FALSE(service().languageSent());
    EXPECT_EQ(service().GetCurrentLanguage(), "");
    // Stops the test here if the bundle could not be made, since its path is used below.
    ASSERT_NE(bundle_, nullptr);
    platform::PlistDictionary strings;
    strings.set("QNLLanguage", platform::Plist::string(std::string(31, 'y')));
    // Replaces the strings while the service is alive: the next read has to take the new text from
    // the file, not remember the failed one.
    ASSERT_TRUE(platform::plist::writeFileAtomic(bundle_->path() + "/Contents/Resources/en.lproj/Localizable.plist",
                                                 platform::Plist(strings)));
    EXPECT_TRUE(service().GetLocale()) << "31 bytes and the NUL fit";
    // Of the 31 characters read, the current language gives only the first 16.
    EXPECT_EQ(service().GetCurrentLanguage(), std::string(16, 'y'));
}

TEST_F(AssistantService, TheDriversPortIsOpenedAgainAtMostEveryHalfSecond)
{
    // Starts the half-second count at clock time 0, with a try that finds no port.
    service(); // before the driver: the port is missing
    EXPECT_EQ(sendPing(), QNL_SendStatusNoPort);
    auto driver = std::make_unique<DriverPort>(loop_);
    clock_->advance(0.3);
    EXPECT_EQ(sendPing(), QNL_SendStatusNoPort) << "too soon to open it again";
    // Brings the clock to 0.5. The send refused at 0.3 did not count as a try; otherwise the wait
    // would last until 0.8.
    clock_->advance(0.2);
    EXPECT_EQ(sendPing(), 0) << "opened half a second after the last try";
    ASSERT_TRUE(deliver(*driver, 1));

    // The driver restarts: its port is replaced under the same name. Sends
    // fail until the old port is seen to be gone, and then until half a
    // second has passed since the last try.
    driver.reset();
    driver = std::make_unique<DriverPort>(loop_);
    // The loss of the old port is noticed only as the loop runs, so each attempt serves the loop
    // first and then sends.
    ASSERT_TRUE(tests::waitUntil([&] {
        loop_.runOnce();
        return sendPing() == QNL_SendStatusNoPort;
    }));
    // A full half second is enough wherever the last try fell.
    clock_->advance(0.5);
    EXPECT_EQ(sendPing(), 0);
    ASSERT_TRUE(deliver(*driver, 1)) << "the new port is reached";
}

TEST_F(AssistantService, ASecondAssistantRunsReduced)
{
    service();
    EXPECT_FALSE(service().isReduced());
    // Takes the first service out of the fixture, so that the test itself decides when it ends. It
    // must outlive the second one, and only EXPECT checks stand before the delete, because a
    // failed ASSERT would return and leak it.
    CQNL_UserSpaceDriver* first = service_.release();
    {
        CQNL_UserSpaceDriver second(AssistantPlatform { loop_, desktop(), tree(), nullptr });
        EXPECT_TRUE(second.isReduced()) << "no own port, no timer, no MIDI client";
        EXPECT_FALSE(second.isMidiConnected());
        EXPECT_EQ(second.SendMessage(platform::fourCC("QFTC"), hex("00")), QNL_SendStatusNoPort);
    }
    delete first;
    // The second service has ended already, so the name can be free only if the first one gave it
    // up.
    EXPECT_FALSE(platform::RemoteMessagePort::open(QNL_VYR7kServerCFMessagePortName).ok())
        << "the port goes with the service";
}

TEST_F(AssistantService, TheWatchedNewEditorComesFromTheEditorsPreferences)
{
    // Without the setting the identifier is empty, not some default.
    EXPECT_EQ(service().watchedNewEditorBundleID(), "");
    reset();
    // The setting is written after the reset and before the service is asked for again; a change
    // under a running service is not covered here.
    ASSERT_TRUE(platform::Preferences::setValue(QNL_VideoEditorBundleIDKey, platform::Plist::string("org.example.cut"),
                                                QNL_EditorPreferencesDomain));
    EXPECT_EQ(service().watchedNewEditorBundleID(), "org.example.cut");
}

} // namespace
