/*
 * Posts a fixed series of key, mouse and scroll events to a recorder and compares the text form of
 * the stored events, in order, with a table.
 */
#include "platform/events/RecordingEventPoster.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::events;

TEST(RecordingEventPoster, KeepsEventsInOrderWithTheirOneLineForm)
{
    RecordingEventPoster poster;
    poster.postKey(KeySource::Private, kKeyCommand, true, kFlagCommand);
    poster.postKey(KeySource::Default, 0x00, true, kFlagCommand | kFlagShift);
    poster.postKey(KeySource::Default, 0x00, false, 0);
    poster.postMouse(MouseEventType::Moved, { 100, 200.5 }, 0);
    poster.postMouse(MouseEventType::LeftDown, { 100, 200 }, kFlagOption);
    poster.postMouse(MouseEventType::LeftDragged, { 110, 210 }, 0);
    poster.postMouse(MouseEventType::LeftUp, { 120, 220 }, 0);
    poster.postScrollWheel(1, -3, 0);
    poster.postScrollWheel(2, 0, 5);
    poster.postKey(KeySource::Private, kKeyCommand, false, 0);

    // Key codes print in decimal and flags in hex. Command is 0x100000, so the second event's
    // 0x120000 means shift adds 0x20000. The word "private" ends a line when the key came from
    // KeySource::Private.
    const char* expected[] = {
        "key-down 55 flags 0x100000 private",
        "key-down 0 flags 0x120000",
        "key-up 0 flags 0x0",
        "mouse-moved 100 200.5 flags 0x0",
        "left-down 100 200 flags 0x80000",
        "left-dragged 110 210 flags 0x0",
        "left-up 120 220 flags 0x0",
        "scroll 1 -3 0",
        "scroll 2 0 5",
        "key-up 55 flags 0x0 private",
    };
    // Stops the test on a wrong count, because the loop below indexes the events by the table's
    // size.
    ASSERT_EQ(poster.events().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(poster.events()[i].describe(), expected[i]) << "event " << i;
    EXPECT_EQ(poster.events()[1], PostedEvent::key(KeySource::Default, 0, true, 0x120000));
}

} // namespace
