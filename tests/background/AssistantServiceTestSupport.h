// The assistant's service on an in-process desktop: the front application
// "org.example.cut" (pid 502) with the windows of a fixture, the manual
// clock, and requests handed to the port callback as the driver sends them.
#pragma once

#include "background/CQNL_UserSpaceDriver.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/accessibility/InProcessAccessibility.h"
#include "platform/clock/Clock.h"
#include "platform/desktop/InProcessDesktop.h"
#include "platform/ipc/MessagePort.h"
#include "platform/runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace assistant_tests {

using Bytes = std::vector<std::uint8_t>;

// Bytes from hex text ("7B 00 00 00"); a test fails on bad text.
Bytes hex(std::string_view text);
std::string hexOf(const std::optional<Bytes>& reply);

// A bundle of the assistant under the test root whose "QNLLanguage" is
// `language` (when not empty).
const platform::Bundle* makeAssistantBundle(const std::string& language);

// The driver's port, played by the test: it records every message.
struct DriverPort {
    explicit DriverPort(platform::RunLoop& loop);
    std::unique_ptr<platform::LocalMessagePort> port;
    std::vector<std::pair<std::int32_t, Bytes>> messages;
};

class AssistantServiceTest : public ::testing::Test {
protected:
    AssistantServiceTest();
    ~AssistantServiceTest() override;

    // Adds the windows (dictionaries one after the other) to the front
    // application.
    void load(const std::string& windows);
    // A fresh desktop and service, for the next case of a table.
    void reset();
    platform::ax::InProcessAccessibility& tree() { return desk_->tree; }
    platform::desktop::InProcessDesktop& desktop() { return desk_->desktop; }
    CQNL_UserSpaceDriver& service();
    std::optional<Bytes> ask(MessageID id, const Bytes& payload = {});
    platform::ax::Element element(const std::string& identifier);
    // Steps the manual clock over one poll interval and runs what is due.
    void tick();
    // Runs the loop, without moving the manual clock, until `count`
    // messages have reached `driver`.
    bool deliver(DriverPort& driver, std::size_t count);

    struct Desk {
        platform::ax::InProcessAccessibility tree;
        platform::desktop::InProcessDesktop desktop { tree };
    };

    platform::ScopedManualClock clock_;
    platform::RunLoop loop_;
    std::unique_ptr<Desk> desk_;
    const platform::Bundle* bundle_ = nullptr;
    std::vector<std::string> log_; // actions performed and attributes set
    std::unique_ptr<CQNL_UserSpaceDriver> service_;
};

} // namespace assistant_tests
