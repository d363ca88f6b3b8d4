/*
 * Checks the rule for the current object of a type: constructing one makes it current, and
 * destroying it clears the slot only if it is still the current one.
 */
#include "platform/base/CurrentInstance.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An object that follows the rule as the process-wide objects do.
struct Tracked {
    Tracked() { platform::CurrentInstance<Tracked>::set(this); }
    ~Tracked() { platform::CurrentInstance<Tracked>::release(this); }
    // A copy would skip set() yet still call release() when destroyed.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
};

using Current = platform::CurrentInstance<Tracked>;

TEST(CurrentInstance, NewestIsCurrentAndOnlyTheCurrentOneLeavesNone)
{
    ASSERT_EQ(Current::get(), nullptr);
    auto older = std::make_unique<Tracked>();
    EXPECT_EQ(Current::get(), older.get());
    auto newer = std::make_unique<Tracked>();
    EXPECT_EQ(Current::get(), newer.get()) << "the newest is current";

    older.reset();
    EXPECT_EQ(Current::get(), newer.get()) << "destroying an older object leaves the newer one current";

    auto newest = std::make_unique<Tracked>();
    newest.reset();
    EXPECT_EQ(Current::get(), nullptr) << "destroying the current object leaves none, not an older one";

    // newer is alive but no longer current; setting it again lets its destructor clear the slot.
    Current::set(newer.get());
    newer.reset();
    EXPECT_EQ(Current::get(), nullptr);
}

} // namespace
