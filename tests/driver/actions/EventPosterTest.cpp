// The event poster's sequences, recorded by the platform's recording backend.
#include "driver/actions/QNL_EventPoster.h"
#include "platform/events/RecordingEventPoster.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace platform::events;

// These bits are not the archived editor flags moved by one common shift: command goes from bit 20
// to bit 8, but shift from bit 17 to bit 9. A conversion therefore has to treat each modifier by
// itself.
constexpr std::uint16_t kCommand = 0x0100, kShift = 0x0200, kCapsLock = 0x0400, kOption = 0x0800,
                        kControl = 0x1000;

// Modifier keys are posted from the private source, whereas PostKeystroke uses the default one;
// the tests tell the two apart by this.
PostedEvent privateKey(std::uint16_t keyCode, bool down, std::uint64_t flags)
{
    return PostedEvent::key(KeySource::Private, keyCode, down, flags);
}

PostedEvent mouse(MouseEventType type, platform::Point p, std::uint64_t flags = 0)
{
    return PostedEvent::mouseEvent(type, p, flags);
}

// The poster owns the recording backend, and the fixture keeps a plain pointer to it in order to
// read the events.
class EventPosterTest : public ::testing::Test {
protected:
    EventPosterTest()
    {
        auto recorder = std::make_unique<RecordingEventPoster>();
        // The pointer has to be taken before the move, which leaves recorder empty. It stays valid
        // as long as poster exists.
        recorder_ = recorder.get();
        poster = std::make_unique<QNL_EventPoster>(std::move(recorder));
    }
    const std::vector<PostedEvent>& events() const { return recorder_->events(); }
    void clear() { recorder_->clear(); }

    std::unique_ptr<QNL_EventPoster> poster;

private:
    RecordingEventPoster* recorder_;
};

TEST(EventPosterMasks, ConvertBitByBitAndDropOtherBits)
{
    // Columns: archived editor flags, 16-bit mask, event flags.
    struct Case {
        std::uint32_t archived;
        std::uint16_t mask;
        std::uint64_t flags;
    } const cases[] = {
        { 0x100000, kCommand, kFlagCommand },
        { 0x20000, kShift, kFlagShift },
        { 0x80000, kOption, kFlagOption },
        { 0x40000, kControl, kFlagControl },
        { 0x1E0000, kCommand | kShift | kOption | kControl, kModifierFlags },
        { 0x10000 | 0x800000 | 0xFFFF, 0, 0 }, // caps lock, function and low bits
    };
    // One row checks two steps in turn, archive to mask and mask to event flags. In the last row
    // caps lock, function and the low 16 bits all vanish, so they cannot turn into a modifier by
    // accident.
    for (const auto& c : cases) {
        EXPECT_EQ(QNL_EventPoster::ModifiersFromArchive(c.archived), c.mask) << std::hex << c.archived;
        EXPECT_EQ(QNL_EventPoster::MakeEventFlags(c.mask), c.flags) << std::hex << c.mask;
    }
    // Caps lock has a mask bit, yet it gives no event flag; neither do the low eight bits.
    EXPECT_EQ(QNL_EventPoster::MakeEventFlags(kCapsLock | 0x00FF), 0u) << "other mask bits give no flag";
}

TEST_F(EventPosterTest, KeystrokeDownCarriesEachModifierAndUpCarriesNone)
{
    struct Case {
        std::uint16_t mask;
        std::uint64_t flags;
    } const cases[] = {
        { 0, 0 },
        { kCommand, kFlagCommand },
        { kShift, kFlagShift },
        { kOption, kFlagOption },
        { kControl, kFlagControl },
        { kCapsLock, 0 },
    };
    for (const auto& c : cases) {
        clear();
        poster->PostKeystroke(0x0C, c.mask, true);
        // The up event gets the same mask as the down event, but its flags are 0.
        poster->PostKeystroke(0x0C, c.mask, false);
        EXPECT_EQ(events(), (std::vector<PostedEvent> { PostedEvent::key(KeySource::Default, 0x0C, true, c.flags),
                                                        PostedEvent::key(KeySource::Default, 0x0C, false, 0) }))
            << "mask " << std::hex << c.mask << ": modifier keys are not pressed for a keystroke";
    }
}

TEST_F(EventPosterTest, ModifiersArePressedAndReleasedInOneOrderEachWithItsOwnFlag)
{
    poster->PostModifiers(kControl | kCommand | kShift, true);
    poster->PostModifiers(kControl | kCommand | kShift, false);
    // The order is fixed by the poster and not by the argument, which names control first. Each
    // press carries only its own flag, not those already down, and the releases run in the same
    // order rather than in reverse.
    EXPECT_EQ(events(), (std::vector<PostedEvent> {
                            privateKey(kKeyCommand, true, kFlagCommand),
                            privateKey(kKeyShift, true, kFlagShift),
                            privateKey(kKeyControl, true, kFlagControl),
                            privateKey(kKeyCommand, false, 0),
                            privateKey(kKeyShift, false, 0),
                            privateKey(kKeyControl, false, 0),
                        }));
    clear();
    // The mask bit is accepted but has no key event, just as it has no flag.
    poster->PostModifiers(kCapsLock, true);
    EXPECT_TRUE(events().empty()) << "caps lock is never pressed";
}

TEST_F(EventPosterTest, MouseStartMovesAndPressesOnlyWithTheButton)
{
    poster->PostMouseStartEvent({ 10, 20 }, kOption, false);
    // The modifier goes down before the pointer moves, so it is already held on arrival. The move
    // itself carries no flags.
    EXPECT_EQ(events(), (std::vector<PostedEvent> { privateKey(kKeyOption, true, kFlagOption),
                                                    mouse(MouseEventType::Moved, { 10, 20 }) }));
    clear();
    poster->PostMouseStartEvent({ 30, 40 }, 0, true);
    // The press follows the move, so that it lands on the new point and not where the pointer was.
    EXPECT_EQ(events(), (std::vector<PostedEvent> { mouse(MouseEventType::Moved, { 30, 40 }),
                                                    mouse(MouseEventType::LeftDown, { 30, 40 }) }));
}

TEST_F(EventPosterTest, MouseContinueDragsOnlyWhileTheButtonIsHeld)
{
    poster->PostMouseContinueEvent({ 5, 6 }, kShift, true);
    poster->PostMouseContinueEvent({ 7, 8 }, kShift, false);
    // No key events here: the modifiers went down at the start of the gesture, and each event
    // repeats them in its flags. The button argument alone decides between a drag and a plain
    // move.
    EXPECT_EQ(events(), (std::vector<PostedEvent> { mouse(MouseEventType::LeftDragged, { 5, 6 }, kFlagShift),
                                                    mouse(MouseEventType::Moved, { 7, 8 }, kFlagShift) }));
}

TEST_F(EventPosterTest, MouseEndReleasesTheButtonThenTheModifiers)
{
    poster->PostMouseEndEvent({ 1, 2 }, kCommand | kControl, true);
    // The button goes up while the modifiers still count: LeftUp carries both flags, and only then
    // are the keys released. With the order turned round, the receiver would see the drop without
    // its modifiers.
    EXPECT_EQ(events(), (std::vector<PostedEvent> {
                            mouse(MouseEventType::LeftUp, { 1, 2 }, kFlagCommand | kFlagControl),
                            privateKey(kKeyCommand, false, 0),
                            privateKey(kKeyControl, false, 0),
                        }));
    clear();
    poster->PostMouseEndEvent({ 1, 2 }, kShift, false);
    // The releases follow the mask passed in; no start event came before to press shift.
    EXPECT_EQ(events(), (std::vector<PostedEvent> { privateKey(kKeyShift, false, 0) }))
        << "no button event without the button, the modifiers still go up";
}

TEST_F(EventPosterTest, ScrollAmountsGoToTheirWheels)
{
    poster->PostVerticalScrollWheelContinueEvent(-3);
    poster->PostHorizontalScrollWheelContinueEvent(5);
    // The first number is the count of wheels. Horizontal scrolling is the second wheel, so it
    // needs a count of 2 with 0 for the vertical one.
    EXPECT_EQ(events(), (std::vector<PostedEvent> { PostedEvent::scroll(1, -3, 0), PostedEvent::scroll(2, 0, 5) }));
}

TEST_F(EventPosterTest, ModifiersStillHeldAreReleasedOnStop)
{
    poster->PostMouseStartEvent({ 0, 0 }, kShift | kOption, true);
    // The start event remembers what it pressed, so a gesture broken off halfway can still be
    // undone without its mask.
    EXPECT_EQ(poster->HeldModifiers(), kShift | kOption);
    clear();
    poster->ReleaseHeldModifiers();
    // Only the keys are released; the left button pressed by the same start gets no event here.
    EXPECT_EQ(events(), (std::vector<PostedEvent> { privateKey(kKeyShift, false, 0),
                                                    privateKey(kKeyOption, false, 0) }));
    EXPECT_EQ(poster->HeldModifiers(), 0);

    poster->PostMouseStartEvent({ 0, 0 }, kControl, true);
    poster->PostMouseEndEvent({ 0, 0 }, kControl, true);
    // The end event must clear the memory as well, or stopping later would release control a
    // second time.
    EXPECT_EQ(poster->HeldModifiers(), 0) << "a finished gesture leaves nothing held";
}

// Keeps the key events it sees in a list that outlives it.
class KeyTap final : public EventPoster {
public:
    // The list belongs to the caller because the backend is destroyed together with its poster.
    // Events posted during that destruction could not be read from a recorder that goes with it.
    explicit KeyTap(std::vector<PostedEvent>& seen) : seen_(seen) {}
    void postKey(KeySource source, std::uint16_t keyCode, bool down, std::uint64_t flags) override
    {
        seen_.push_back(PostedEvent::key(source, keyCode, down, flags));
    }
    // Mouse and wheel events are dropped, so the list compares against key events alone.
    void postMouse(MouseEventType, platform::Point, std::uint64_t) override {}
    void postScrollWheel(std::uint32_t, std::int32_t, std::int32_t) override {}

private:
    std::vector<PostedEvent>& seen_;
};

TEST(EventPosterLifetime, ModifiersStillHeldAreReleasedWhenThePosterGoes)
{
    std::vector<PostedEvent> seen;
    {
        // The inner block ends the poster's life before the check, while seen, declared outside,
        // is still there to be read.
        QNL_EventPoster poster(std::make_unique<KeyTap>(seen));
        poster.PostMouseStartEvent({ 0, 0 }, kCommand, true);
    }
    // The second event comes from the poster's destruction, as nothing in the block asks for a
    // release. Without it the command key would stay down for the whole system.
    EXPECT_EQ(seen, (std::vector<PostedEvent> { privateKey(kKeyCommand, true, kFlagCommand),
                                                privateKey(kKeyCommand, false, 0) }));
}

} // namespace
