// The background assistant's port callback, as the driver's messages (or
// anything else on its port) reach it, against a small desktop with windows
// and elements. Byte 0 picks the message id from the table below (past its
// end: the next four bytes are the id itself); the rest is the payload.
//
// Rules: only the requests that reply do, each with its reply record's
// size; the pointer request always replies.
#include "background/CQNL_UserSpaceDriver.h"
#include "fuzz/support/FuzzCheck.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/plist/PlistIO.h"
#include "platform/runloop/RunLoop.h"
#include "tests/background/AssistantFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct Request {
    MessageID id;
    std::size_t replySize; // 0: never replies
};

// The order is the choice byte's meaning.
const Request kRequests[] = {
    { MessageID::QGlM, 8 },  { MessageID::QWiP, 16 }, { MessageID::QTWP, 20 }, { MessageID::QElV, 4 },
    { MessageID::QElP, 8 },  { MessageID::QEPp, 8 },  { MessageID::QBtP, 0 },  { MessageID::QPth, 0 },
    { MessageID::QXRs, 0 },  { MessageID::QAcF, 0 },  { MessageID::QObE, 0 },  { MessageID::QObT, 0 },
    { MessageID::QStO, 0 },  { MessageID::QStP, 0 },  { MessageID::QDat, 0 },
};

// The service on a desktop of its own, with its ports in a private runtime
// folder that goes with it.
struct Assistant {
    Assistant()
    {
        char pattern[] = "/tmp/v7f-XXXXXX";
        if (mkdtemp(pattern))
            folder = pattern;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        desktop.addApplication({ 0x3F3F3F3F, "org.example.cut", 502, "Cut" });
        auto windows = platform::plist::parse(std::string_view(std::string("<plist><array>")
                                                               + assistant_fixtures::kElementWindows + "</array></plist>"));
        for (const auto& w : windows ? *windows->asArray() : platform::PlistArray {})
            tree.addFromPlist(tree.applicationElement(502), "AXWindows", *w.asDictionary());
        desktop.activate("org.example.cut");
        service = std::make_unique<CQNL_UserSpaceDriver>(AssistantPlatform { loop, desktop, tree, nullptr });
    }
    ~Assistant()
    {
        service.reset();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    std::string folder;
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
    const std::size_t choice = input.takeByte();
    std::uint32_t id = 0;
    std::optional<std::size_t> replySize;
    if (choice < std::size(kRequests)) {
        id = static_cast<std::uint32_t>(kRequests[choice].id);
        replySize = kRequests[choice].replySize;
    } else {
        for (std::uint8_t byte : input.take(4))
            id = (id << 8) | byte;
        for (const Request& r : kRequests) {
            if (static_cast<std::uint32_t>(r.id) == id)
                replySize = r.replySize;
        }
    }
    const auto reply = assistant.service->MessageCallback(id, input.rest());
    FUZZ_CHECK(!reply || (replySize && reply->size() == *replySize));
    FUZZ_CHECK(id != static_cast<std::uint32_t>(MessageID::QGlM) || reply);
    return 0;
}
