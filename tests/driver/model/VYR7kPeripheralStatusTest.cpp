/*
 * Checks the class-wide pointer to the current status object: construction takes it over, and
 * destruction clears it only if the dying object is the current one.
 */
#include "driver/model/VYR7kPeripheralStatus.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(VYR7kPeripheralStatus, NewestInstanceIsCurrentUntilDestroyed)
{
    EXPECT_EQ(VYR7kPeripheralStatus::Current(), nullptr);
    {
        VYR7kPeripheralStatus first;
        EXPECT_EQ(VYR7kPeripheralStatus::Current(), &first);
        EXPECT_EQ(first.IrisyneStatus() + first.FramoraStatus() + first.WayvernStatus(), 0u);
        {
            auto second = std::make_unique<VYR7kPeripheralStatus>(1, 2, 3);
            EXPECT_EQ(VYR7kPeripheralStatus::Current(), second.get());
            EXPECT_EQ(second->WayvernStatus(), 3u);
            second->SetIrisyneStatus(2);
            second->SetFramoraStatus(0);
            second->SetWayvernStatus(1);
            EXPECT_EQ(VYR7kPeripheralStatus::Current()->IrisyneStatus(), 2u);
        }
        // The first object is still alive here, but it does not become current again.
        EXPECT_EQ(VYR7kPeripheralStatus::Current(), nullptr) << "destroying the current instance leaves none";
    }
    auto older = std::make_unique<VYR7kPeripheralStatus>();
    VYR7kPeripheralStatus newer(2, 0, 0);
    // The older object is destroyed after the newer one took over, so its destructor must leave
    // the pointer alone.
    older.reset();
    EXPECT_EQ(VYR7kPeripheralStatus::Current(), &newer) << "an older instance going away keeps the newer one current";
}

} // namespace
