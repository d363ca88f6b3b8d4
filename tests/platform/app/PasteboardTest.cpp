/*
 * Checks that a pasteboard accepts data only for types declared beforehand, and that a new
 * declaration drops the earlier contents and raises the returned count by one, even for the same
 * owner.
 */
#include "platform/app/InProcessPasteboard.h"

#include <gtest/gtest.h>

using platform::Plist;
using platform::app::InProcessPasteboard;

namespace {

TEST(InProcessPasteboard, StoresOnlyDeclaredTypesAndDeclaringClears)
{
    InProcessPasteboard board;
    int owner = 0;
    EXPECT_FALSE(board.setPropertyListForType(Plist::integer(1), "QNLKeysetPbType")) << "nothing declared yet";

    EXPECT_EQ(board.declareTypes({ "QNLKeysetPbType" }, &owner), 1);
    EXPECT_TRUE(board.setPropertyListForType(Plist::integer(5), "QNLKeysetPbType"));
    EXPECT_FALSE(board.setPropertyListForType(Plist::integer(6), "QNLOtherType"));
    EXPECT_EQ(board.propertyListForType("QNLKeysetPbType"), Plist::integer(5));
    EXPECT_FALSE(board.propertyListForType("QNLOtherType"));
    // The write to QNLOtherType was refused above, so the search passes over it and answers the
    // second entry.
    EXPECT_EQ(board.availableTypeFromArray({ "QNLOtherType", "QNLKeysetPbType" }), "QNLKeysetPbType");

    EXPECT_EQ(board.declareTypes({ "QNLOtherType" }, &owner), 2);
    EXPECT_FALSE(board.propertyListForType("QNLKeysetPbType")) << "declaring clears what was there";
    EXPECT_FALSE(board.availableTypeFromArray({ "QNLOtherType" })) << "declared but not yet written";
}

} // namespace
