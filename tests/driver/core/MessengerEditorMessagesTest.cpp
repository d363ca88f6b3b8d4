// The editor's property-list messages to the driver, delivered to the
// messenger as its port would: a value is applied only when it converts.
#include "driver/core/QNL_Messenger.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/plist/PlistIO.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::Plist;

// Four messages name the same control and differ in key and number; the first two must reach the
// processor unchanged, the last two not at all.
TEST(MessengerEditorMessages, AColourIsAppliedOnlyWhenItFits32Bits)
{
    struct Case {
        const char* rule;
        MessageID id;
        const char* key;
        std::int64_t value;
        // Empty when the message must lead to no colour call, which is a different result from
        // applying colour 0.
        std::optional<std::uint32_t> applied;
    } const cases[] = {
        {"an on colour", MessageID::ChCo, archive_keys::control::kColor, 5, 5u},
        {"an off colour", MessageID::COfC, archive_keys::control::kOffColor, 6, 6u},
        {"past 32 bits a colour does not wrap", MessageID::ChCo, archive_keys::control::kColor,
         (std::int64_t(1) << 32) + 5, std::nullopt},
        {"a negative colour is none", MessageID::COfC, archive_keys::control::kOffColor, -1, std::nullopt},
    };
    // Declared before the messenger that takes its address, so it is destroyed after it.
    tests::FakeIOProcessor processor;
    QNL_Messenger messenger(&processor, "VYR7kDriverTest", "VYR7kBackgroundTest");
    for (const Case& c : cases) {
        platform::PlistDictionary message;
        message.set(archive_keys::message::kKeysetIndex, Plist::integer(0));
        message.set(archive_keys::common::kLayerIndex, Plist::integer(0));
        message.set(archive_keys::common::kGroupID, Plist::integer(3));
        message.set(archive_keys::common::kControlIndex, Plist::integer(1));
        // The third case is 4294967301, whose low 32 bits are 5. A plain narrowing would apply 5
        // just as in the first case, so the empty list expected there proves a range check.
        message.set(c.key, Plist::integer(c.value));
        const std::string xml = platform::plist::toXml(Plist(message));
        // One processor serves all cases; without this the colour of an earlier case would still
        // be in the list.
        processor.colors.clear();
        (void)messenger.MessageCallback(std::uint32_t(c.id), std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
        // Comparing the whole list also catches a colour applied twice.
        EXPECT_EQ(processor.colors, c.applied ? std::vector<std::uint32_t> {*c.applied} : std::vector<std::uint32_t> {})
            << c.rule;
    }
}

} // namespace
