// The background assistant's port callback, as the driver's messages (or
// anything else on its port) reach it, against a small desktop with windows
// and elements. Byte 0 picks the message id from the table below (past its
// end: the next four bytes are the id itself); the rest is the payload.
//
// Rules: only the requests that reply do, each with its reply record's
// size; the pointer request always replies.
#include "background/CQNL_UserSpaceDriver.h"
#include "background/CServerManager.h"
#include "fuzz/support/PortCallbackFuzz.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"
#include "tests/background/AssistantFixtures.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The order is the choice byte's meaning.
const MessageID kIds[] = {
    MessageID::QGlM, MessageID::QWiP, MessageID::QTWP, MessageID::QElV, MessageID::QElP,
    MessageID::QEPp, MessageID::QBtP, MessageID::QPth, MessageID::QXRs, MessageID::QAcF,
    MessageID::QObE, MessageID::QObT, MessageID::QStO, MessageID::QStP, MessageID::QDat,
};

// The size of each reply; ids not named never get one.
std::size_t replySizeOf(std::uint32_t id)
{
    switch (static_cast<MessageID>(id)) {
    case MessageID::QElV: return 4;
    case MessageID::QGlM:
    case MessageID::QElP:
    case MessageID::QEPp: return 8;
    case MessageID::QWiP: return 16;
    case MessageID::QTWP: return 20;
    default: return 0;
    }
}

// The service on a desktop of its own, with its ports, preferences and
// title tables in a private folder that goes with it.
struct Assistant {
    Assistant()
    {
        for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
            setenv(name, folder.path().c_str(), 1);
        desktop.addApplication({ 0x3F3F3F3F, "org.example.cut", 502, "Cut" });
        auto windows = platform::plist::parse(std::string_view(std::string("<plist><array>")
                                                               + assistant_fixtures::kElementWindows + "</array></plist>"));
        for (const auto& w : windows ? *windows->asArray() : platform::PlistArray {})
            tree.addFromPlist(tree.applicationElement(502), "AXWindows", *w.asDictionary());
        desktop.activate("org.example.cut");
        service = std::make_unique<CQNL_UserSpaceDriver>(AssistantPlatform { loop, desktop, tree, nullptr });
    }
    fuzz::PrivateFolder folder; // outlives the service
    platform::RunLoop loop;
    platform::ax::InProcessAccessibility tree;
    platform::desktop::InProcessDesktop desktop { tree };
    std::unique_ptr<CQNL_UserSpaceDriver> service;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Assistant assistant;
    fuzz::InputCursor input(data, size);
    const std::uint32_t id = fuzz::takeMessageId(input, kIds);
    const auto reply = assistant.service->MessageCallback(id, input.rest());
    FUZZ_CHECK(!reply || reply->size() == replySizeOf(id));
    FUZZ_CHECK(id != static_cast<std::uint32_t>(MessageID::QGlM) || reply);
    // A port change opens a loopback listener on whatever port the input
    // names: close it at once, so that it holds no port other tests use.
    CServerManager& servers = assistant.service->servers();
    while (!servers.servers().empty())
        servers.RemoveServer(servers.servers().front().get());
    return 0;
}
