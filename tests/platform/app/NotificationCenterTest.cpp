/*
 * Checks which observers a post reaches, in what order, and how removal acts, then the typed reads
 * of UserInfo. Observers registered through the fixture's helper append "tag:name" to one shared
 * list, so a single comparison shows who was called, with which notification and in what order.
 * Callbacks written out in a test append bare words and also change the centre in mid-delivery.
 * The list is read as soon as post returns, so the tests rely on synchronous delivery.
 */
#include "platform/app/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::app::kAnySender;
using platform::app::Notification;
using platform::app::NotificationCenter;
using platform::app::UserInfo;

namespace {

struct NotificationCenterFixture : ::testing::Test {
    NotificationCenter centre;
    std::vector<std::string> calls;
    int senderA = 0, senderB = 0;

    // The callback keeps its own copy of tag but reaches calls through this, so it must not run
    // after the fixture is gone.
    NotificationCenter::Token record(std::string name, const void* sender, std::string tag, const void* owner = nullptr)
    {
        return centre.addObserver(std::move(name), sender, owner, [this, tag](const Notification& n) {
            calls.push_back(tag + ":" + n.name);
        });
    }
};

TEST_F(NotificationCenterFixture, ObserversMatchByNameAndSenderInRegistrationOrder)
{
    record("QNLA", kAnySender, "any-sender");
    // An empty name matches every name, which leaves the sender as the only filter.
    record("", &senderA, "any-name-from-A");
    // Stays silent in both posts: the first has its name but sender A, the second has its sender
    // but the name QNLB.
    record("QNLA", &senderB, "from-B");
    record("", kAnySender, "everything");

    centre.post("QNLA", &senderA);
    centre.post("QNLB", &senderB);

    EXPECT_EQ(calls, (std::vector<std::string> { "any-sender:QNLA", "any-name-from-A:QNLA", "everything:QNLA",
                                                 "everything:QNLB" }));
}

TEST_F(NotificationCenterFixture, AnObserverRemovedDuringDeliveryIsNotCalledAndOneAddedWaits)
{
    // Declared ahead and captured by reference, because the first callback is built before the
    // second observer has a token.
    NotificationCenter::Token second = 0;
    centre.addObserver("QNLA", kAnySender, nullptr, [&](const Notification&) {
        calls.push_back("first");
        centre.removeObserver(second);
        record("QNLA", kAnySender, "added");
    });
    second = record("QNLA", kAnySender, "second");

    centre.post("QNLA");
    EXPECT_EQ(calls, (std::vector<std::string> { "first" })) << "removed in delivery: not called; added: next post";
    calls.clear();
    // The first callback runs again, so it removes an already removed token, which must do no
    // harm, and registers another "added", which again has to wait. That is why one "added" entry
    // is expected and not two.
    centre.post("QNLA");
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "added:QNLA" }));
}

TEST_F(NotificationCenterFixture, AnObserverMayRemoveItselfAndPostAgain)
{
    NotificationCenter::Token self = 0;
    self = centre.addObserver("QNLA", kAnySender, nullptr, [&](const Notification&) {
        centre.removeObserver(self);
        calls.push_back("outer");
        centre.post("QNLB");
        calls.push_back("outer-done");
    });
    record("QNLB", kAnySender, "inner");
    record("QNLA", kAnySender, "later");

    centre.post("QNLA");
    EXPECT_EQ(calls, (std::vector<std::string> { "outer", "inner:QNLB", "outer-done", "later:QNLA" }))
        << "a nested post delivers fully before the outer one goes on";
}

TEST_F(NotificationCenterFixture, RemovalByOwnerTakesAllItsObservers)
{
    int owner = 0;
    record("QNLA", kAnySender, "owned-1", &owner);
    record("", kAnySender, "owned-2", &owner);
    record("QNLA", kAnySender, "other");
    centre.removeObserversOf(&owner);
    centre.post("QNLA");
    EXPECT_EQ(calls, (std::vector<std::string> { "other:QNLA" }));
}

TEST(UserInfo, TypedReadsAnswerOnlyTheKindStoredAndAbsentKeysAreNone)
{
    int control = 7;
    UserInfo info;
    info.set("QNLGroupID", std::int64_t(3)).set("QNLLatch", true).set("QNLName", std::string("Play"));
    info.setObject("QNLControl", &control);
    // Setting a key again replaces its value, so the size below is 4 and not 5.
    info.set("QNLGroupID", std::int64_t(4));

    EXPECT_EQ(info.size(), 4u);
    EXPECT_EQ(info.intValue("QNLGroupID"), 4);
    EXPECT_EQ(info.boolValue("QNLLatch"), true);
    EXPECT_FALSE(info.intValue("QNLLatch").has_value());
    EXPECT_EQ(*info.stringValue("QNLName"), "Play");
    EXPECT_EQ(info.object<int>("QNLControl"), &control);
    // The object is stored with its type, so asking for another type gives null and not a
    // reinterpreted pointer.
    EXPECT_EQ(info.object<double>("QNLControl"), nullptr);
    EXPECT_FALSE(info.contains("QNLControlIndex"));
    EXPECT_FALSE(info.intValue("QNLControlIndex").has_value());
}

} // namespace
