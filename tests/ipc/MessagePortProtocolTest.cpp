/*
 * Pins the numbers that both ends of the message port have to agree on: the integer form of the
 * four-character ids, and the timeouts that DriverToAssistantTimeouts gives for each request to
 * the assistant.
 */
#include "ipc/MessagePortProtocol.h"

#include <gtest/gtest.h>

namespace {

TEST(MessagePortProtocol, IdsTravelWithTheFirstCharacterMostSignificant)
{
    // M is 4D, P is 50, C is 43 and n is 6E, with M in the top byte.
    EXPECT_EQ(static_cast<std::uint32_t>(MessageID::MPCn), 0x4D50436Eu);
    EXPECT_EQ(QNL_EditorSignature, 0x56376B45u);
}

TEST(MessagePortProtocol, EveryRequestToTheAssistantHasItsTimeouts)
{
    struct Case {
        MessageID id;
        MessageTimeouts timeouts;
    };
    // The second number is the reply timeout; 0 means that the driver does not wait for a reply.
    const Case cases[] = {
        {MessageID::QGlM, {0.6, 1.0}}, {MessageID::QWiP, {0.6, 1.0}}, {MessageID::QTWP, {0.1, 0.1}},
        {MessageID::QElV, {0.4, 0.5}}, {MessageID::QElP, {0.4, 0.5}}, {MessageID::QEPp, {0.4, 0.5}},
        {MessageID::QBtP, {0.5, 0}},   {MessageID::QPth, {0.5, 0}},   {MessageID::QAcF, {0.5, 0}},
        {MessageID::QXRs, {0.5, 0}},   {MessageID::QObE, {0.1, 0}},   {MessageID::QObT, {0.1, 0}},
        {MessageID::QStO, {0.1, 0}},   {MessageID::QStP, {0.05, 0}},  {MessageID::QDat, {0.05, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriverToAssistantTimeouts(c.id), c.timeouts);
    // Requests the driver waits on are exactly the ones with a reply timeout.
    EXPECT_TRUE(DriverToAssistantTimeouts(MessageID::QElV)->expectsReply());
    EXPECT_FALSE(DriverToAssistantTimeouts(MessageID::QBtP)->expectsReply());
    // An id without timeouts gives an empty optional, not a pair of zeros.
    EXPECT_FALSE(DriverToAssistantTimeouts(MessageID::CnSt).has_value()) << "CnSt goes to the editor";
}

} // namespace
