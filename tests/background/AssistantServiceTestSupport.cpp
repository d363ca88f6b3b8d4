/*
 * Sets up what the assistant's service needs to run in one process and passes requests straight to
 * its callback. reset() builds a new desk, which holds the accessibility tree and the desktop, and
 * puts one application in front. service() creates the service on first use, so a test can load
 * windows or choose a bundle beforehand. Time and delivery are separate: tick() moves the manual
 * clock over a poll interval, while deliver() runs the loop until a DriverPort has recorded enough
 * messages.
 */
#include "tests/background/AssistantServiceTestSupport.h"

#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"
#include "platform/bundle/Bundle.h"
#include "tests/support/RunLoopWait.h"
#include "tests/support/TestEnvironment.h"
#include "tools/support/HexText.h"

#include <filesystem>

namespace assistant_tests {

Bytes hex(std::string_view text)
{
    auto bytes = tools::parseHex(text);
    EXPECT_TRUE(bytes) << "bad hex in a test: " << text;
    // The failed expectation does not stop the test, so bad text goes on as an empty payload.
    return bytes.value_or(Bytes {});
}

std::string hexOf(const std::optional<Bytes>& reply)
{
    return reply ? tools::toHex(*reply) : "no reply";
}

const platform::Bundle* makeAssistantBundle(const std::string& language)
{
    namespace fs = std::filesystem;
    static int counter = 0;
    // The counter gives each call its own directory (bundle0, bundle1 and so on), so bundles made
    // in one run do not share files.
    const std::string root = tests::TestEnvironment::root() + "/bundle" + std::to_string(counter++) + "/VYR7kBackground.app";
    fs::create_directories(root + "/Contents/Resources/en.lproj");
    platform::PlistDictionary info;
    info.set("CFBundleIdentifier", platform::Plist::string("com.quarnell.VYR7kBackground"));
    EXPECT_TRUE(platform::plist::writeFileAtomic(root + "/Contents/Info.plist", platform::Plist(info)));
    platform::PlistDictionary strings;
    // An empty language still writes Localizable.plist, just without the key.
    if (!language.empty())
        strings.set("QNLLanguage", platform::Plist::string(language));
    EXPECT_TRUE(platform::plist::writeFileAtomic(root + "/Contents/Resources/en.lproj/Localizable.plist",
                                                 platform::Plist(strings)));
    return platform::Bundle::open(root);
}

AssistantServiceTest::AssistantServiceTest()
{
    reset();
}

void AssistantServiceTest::reset()
{
    // The service was built from the old desk's desktop and tree, so it goes before that desk is
    // replaced.
    service_.reset();
    log_.clear();
    desk_ = std::make_unique<Desk>();
    desktop().addApplication({ platform::fourCC("Cut1"), "org.example.cut", 502, "Cut" });
    desktop().activate("org.example.cut");
    // The observer belongs to one tree, so every new desk needs it installed again or log_ would
    // stay empty.
    tree().setActionObserver([this](const std::string& line) { log_.push_back(line); });
}

AssistantServiceTest::~AssistantServiceTest() = default;

void AssistantServiceTest::load(const std::string& windows)
{
    auto parsed = platform::plist::parse(std::string_view("<plist version=\"1.0\"><array>" + windows + "</array></plist>"));
    ASSERT_TRUE(parsed && parsed->asArray()) << "fixture windows parse";
    // 502 is the pid that reset() gave the front application. Each array item has to be a
    // dictionary, since the result of asDictionary() is dereferenced unchecked.
    for (const auto& w : *parsed->asArray())
        tree().addFromPlist(tree().applicationElement(502), "AXWindows", *w.asDictionary());
}

CQNL_UserSpaceDriver& AssistantServiceTest::service()
{
    if (!service_)
        service_ = std::make_unique<CQNL_UserSpaceDriver>(AssistantPlatform { loop_, desktop(), tree(), bundle_ });
    return *service_;
}

std::optional<Bytes> AssistantServiceTest::ask(MessageID id, const Bytes& payload)
{
    return service().MessageCallback(static_cast<std::uint32_t>(id), payload);
}

platform::ax::Element AssistantServiceTest::element(const std::string& identifier)
{
    return tree().findByAttribute("AXIdentifier", identifier);
}

} // namespace assistant_tests

namespace assistant_tests {

void AssistantServiceTest::tick()
{
    loop_.runUntil(platform::absoluteTime() + QNL_AssistantPollInterval);
}

bool AssistantServiceTest::deliver(DriverPort& driver, std::size_t count)
{
    // `count` is the total since the port was made, so a caller waiting for new messages adds
    // those it has already seen.
    return tests::waitUntil([&] {
        loop_.runOnce(platform::RunLoopMode::Default);
        return driver.messages.size() >= count;
    });
}

DriverPort::DriverPort(platform::RunLoop& loop)
{
    // The callback captures `this`, so a DriverPort has to stay at its address while the port
    // lives. It returns an empty optional, which means that the sender gets no reply.
    auto created = platform::LocalMessagePort::create(
        QNL_VYR7kCFMessagePortName, loop, platform::RunLoopMode::Common,
        [this](std::int32_t id, std::span<const std::uint8_t> data) {
            messages.emplace_back(id, Bytes(data.begin(), data.end()));
            return std::optional<platform::MessageBytes>();
        });
    EXPECT_TRUE(created) << "the driver's port name is free";
    if (created)
        port = std::move(created.value());
}

} // namespace assistant_tests
