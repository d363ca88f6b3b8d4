// Key-sequence actions on the manual clock: what they type, when, and when
// they stop.
#include "driver/actions/QNL_DriverKeySequenceAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_TrackballInterval.h"
#include "platform/clock/Clock.h"
#include "platform/plist/Plist.h"
#include "platform/runloop/RunLoop.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::events::KeySource;
using platform::events::PostedEvent;

// Builds key-sequence actions from hand-made archives, drives them with Execute and checks the
// keystrokes that reach the fake I/O processor. The first keystroke is typed inside Execute; later
// ones come from the master timer while the run loop moves the manual clock, so the tests
// alternate execute and runFor. KeystrokeClock collects both kinds, with their times. Value 0 ends
// the playbacks; the kinds of action differ in how a value picks a direction and how soon another
// playback may start.
constexpr double kTick = QNLMasterTimer::kDefaultPeriod;
constexpr std::uint32_t kCommandFlag = 0x100000, kCapsLockFlag = 0x10000;
// Virtual key codes.
constexpr std::uint16_t kA = 0, kB = 11, kC = 8, kJ = 38, kK = 40, kL = 37;

double now()
{
    return platform::absoluteTime();
}

// Without `mods` the entry is left out rather than set to 0, so the archive reads as one that
// carries no modifiers.
Plist keystroke(std::int64_t code, std::optional<std::int64_t> mods = std::nullopt)
{
    PlistDictionary d;
    d.set("QNLKCode", Plist::integer(code));
    if (mods)
        d.set("QNLMods", Plist::integer(*mods));
    return Plist(std::move(d));
}

Plist keys(std::initializer_list<std::uint16_t> codes)
{
    PlistArray a;
    for (std::uint16_t c : codes)
        a.push_back(keystroke(c));
    return Plist(std::move(a));
}

// Entries that button and multiple share; the sequence itself is added by them, under a different
// name in each.
PlistDictionary base(std::int64_t type, double delay, bool repeat)
{
    PlistDictionary d;
    d.set("QNLActnType", Plist::integer(type));
    d.set("QNLDelay", Plist::real(delay));
    d.set("QNLRpt", Plist::integer(repeat ? 1 : 0));
    return d;
}

PlistDictionary button(Plist sequence, double delay = 50, bool repeat = false)
{
    PlistDictionary d = base(0x102, delay, repeat);
    d.set("QNLKeySeq", std::move(sequence));
    return d;
}

// One entry per direction; a missing entry is no sequence.
PlistDictionary multiple(std::int64_t type, std::vector<std::optional<Plist>> sequences, double delay = 50,
                         bool repeat = false)
{
    PlistDictionary d = base(type, delay, repeat);
    PlistArray a;
    // An absent direction still takes its place in the array, as a string where a keystroke array
    // belongs, so later directions keep their index: with Left and Right absent, Up stays at index
    // 2.
    for (auto& s : sequences)
        a.push_back(s ? std::move(*s) : Plist::string("none"));
    d.set("QNLSMultSeq", Plist(std::move(a)));
    return d;
}

// Asked after every action in a tick (registered first), so it sees what
// the tick typed and notes the tick's time for each new keystroke.
class KeystrokeClock final : public QNLMasterTimerAutoClient {
public:
    explicit KeystrokeClock(const tests::FakeIOProcessor& io) : QNLMasterTimerAutoClient(0), io_(io) {}
    void TimerWorkTask(void*) override { note(); }
    // Notes keystrokes typed outside a tick (by Execute) at the current time.
    void note()
    {
        // `seen_` only moves forward, so a test may clear `codes` and `times` without old
        // keystrokes being counted again. Key-ups and events from another source are passed over,
        // which leaves one entry per keystroke.
        for (; seen_ < io_.posted().size(); ++seen_) {
            const PostedEvent& e = io_.posted()[seen_];
            if (e.kind == PostedEvent::Kind::Key && e.down && e.source == KeySource::Default) {
                codes.push_back(e.keyCode);
                times.push_back(now());
            }
        }
    }
    std::vector<std::uint16_t> codes;
    std::vector<double> times;

private:
    const tests::FakeIOProcessor& io_;
    std::size_t seen_ = 0;
};

// Members are destroyed in reverse order, so `io` outlives `typed`, which keeps a reference to it,
// and the keyset outlives the control that points at it. An action made in a test body is
// destroyed before all of them.
class KeySequenceActionTest : public ::testing::Test {
protected:
    // The I/O processor comes before the master timer, so its own 25 ms
    // task stays off the timer.
    platform::ScopedManualClock clock;
    tests::FakeIOProcessor io;
    QNLMasterTimer timer;
    KeystrokeClock typed { io };
    tests::FakeKeyset keyset;
    tests::FakeControl control { &keyset, 0 };

    void SetUp() override { clock->advance(10); }

    std::unique_ptr<QNL_DriverAction> make(const PlistDictionary& archive)
    {
        // The factory is destroyed on return, so the action has to work without it.
        QNL_DriverStandardActions factory;
        return factory.CreateActionFromArchive(archive, &control);
    }
    void execute(QNL_DriverAction& action, int value, unsigned axis = 0)
    {
        action.Execute(axis, value, nullptr);
        // Left to the next tick, a keystroke typed by Execute would be noted with that tick's
        // later time and spoil the interval checks.
        typed.note();
    }
    // The manual clock stands still between runs, so execute calls in a row happen at the same
    // instant.
    void runFor(double seconds) { platform::RunLoop::current().runUntil(now() + seconds); }
    // Runs to the next tick, whichever comes.
    void runTick() { runFor(kTick); }
};

// The finite rows from 0 up fit 1 / (1 + delay / 4): 50 gives 1 / 13.5 and 4 gives 1 / 2. At -4
// that divisor would be 0; negative delays, infinity and NaN all give the one second of delay 0.
TEST(KeySequenceInterval, FollowsTheDelayAndReadsBadDelaysAsZero)
{
    // Columns: "QNLDelay", interval in seconds.
    struct Case {
        double delay;
        double interval;
    } const cases[] = {
        { 0, 1.0 },
        { 50, 1 / 13.5 },
        { 4, 0.5 },
        { -4, 1.0 },
        { -100, 1.0 },
        { std::numeric_limits<double>::infinity(), 1.0 },
        { std::numeric_limits<double>::quiet_NaN(), 1.0 },
    };
    tests::FakeIOProcessor io;
    for (const Case& c : cases) {
        QNL_DriverButtonKeySequenceAction action(button(keys({ kA }), c.delay), nullptr);
        EXPECT_NEAR(action.Interval(), c.interval, 1e-6) << "delay " << c.delay;
    }
    QNL_DriverButtonKeySequenceAction missing(PlistDictionary {}, nullptr);
    EXPECT_NEAR(missing.Interval(), 1.0, 1e-9) << "no delay reads 0";
    EXPECT_TRUE(missing.Sequence().empty());
}

TEST(KeySequenceArchive, KeystrokesAndDirectionsReadAsArchived)
{
    tests::FakeIOProcessor io;
    PlistArray a;
    // 0x100000 turns into 0x0100 and 0x20000 into 0x0200, together 0x0300.
    a.push_back(keystroke(kA, kCommandFlag | 0x20000));
    a.push_back(keystroke(kB, kCapsLockFlag | 0x800000)); // caps lock and function bits alone
    // An entry without a key code is kept as code 0 rather than dropped, so the sequence still has
    // three keystrokes.
    PlistDictionary noCode;
    noCode.set("QNLMods", Plist::integer(kCommandFlag));
    a.push_back(Plist(std::move(noCode)));
    QNL_DriverButtonKeySequenceAction action(button(Plist(std::move(a))), nullptr);
    ASSERT_EQ(action.Sequence().size(), 3u);
    EXPECT_EQ(action.Sequence()[0].ModifierFlags(), 0x0300) << "command and shift";
    EXPECT_EQ(action.Sequence()[1].ModifierFlags(), 0) << "other bits are dropped";
    EXPECT_EQ(action.Sequence()[2].KeyCode(), 0);
    EXPECT_EQ(action.Sequence()[2].ModifierFlags(), 0) << "modifiers are read only with a key code";

    // The key codes mark the array positions: direction d must hold code d + 1, so a swapped or
    // shifted direction shows up at once.
    QNL_Driver4WayKeySequenceAction five(
        multiple(0x302, { keys({ 1 }), keys({ 2 }), keys({ 3 }), keys({ 4 }), keys({ 5 }) }), nullptr);
    for (unsigned d = 0; d < 4; ++d) {
        ASSERT_NE(five.SequenceForDirection(d), nullptr) << d;
        EXPECT_EQ((*five.SequenceForDirection(d))[0].KeyCode(), d + 1) << "direction order";
    }
    EXPECT_EQ(five.SequenceForDirection(4), nullptr) << "a fifth entry is not used";

    // An array shorter than the number of directions leaves the rest null, so a caller has to test
    // the pointer before using it.
    QNL_DriverShuttleKeySequenceAction one(multiple(0x402, { keys({ 1 }) }), nullptr);
    EXPECT_NE(one.SequenceForDirection(0), nullptr);
    EXPECT_EQ(one.SequenceForDirection(1), nullptr);
    EXPECT_EQ(one.SequenceForDirection(2), nullptr);
}

TEST_F(KeySequenceActionTest, FactoryBuildsEveryKindReportingItsType)
{
    struct Row {
        std::int64_t code;
        std::uint32_t type;
    } const rows[] = { { 0x102, 0x102 }, { 0x202, 0x202 }, { 0x302, 0x302 }, { 0x402, 0x402 }, { 0x502, 0x502 } };
    for (const Row& r : rows) {
        // These archives carry no sequence at all, and the factory must still return an action of
        // the right type.
        auto action = make(base(r.code, 50, false));
        ASSERT_NE(action, nullptr) << std::hex << r.code;
        EXPECT_EQ(action->ActionType(), r.type);
    }
    PlistDictionary keystrokeCommand = button(keys({ kA }));
    // Replaces the type 0x102 that button put in, so the same sequence is now read by a different
    // command.
    keystrokeCommand.set("QNLActnType", Plist::integer(0x101));
    keystrokeCommand.set("Mode", Plist::integer(0));
    auto command = make(keystrokeCommand);
    ASSERT_NE(command, nullptr);
    execute(*command, 1);
    EXPECT_EQ(typed.codes, std::vector<std::uint16_t> { kA }) << "a built-in keystroke types like a key sequence";
}

TEST_F(KeySequenceActionTest, LaterKeystrokesComeAtTheFirstTickAfterTheInterval)
{
    for (double delay : { 50.0, 0.0 }) {
        typed.codes.clear();
        typed.times.clear();
        PlistArray a;
        a.push_back(keystroke(kA, kCommandFlag));
        a.push_back(keystroke(kB));
        a.push_back(keystroke(kC));
        auto action = make(button(Plist(std::move(a)), delay));
        const double interval = static_cast<QNL_DriverKeySequenceAction&>(*action).Interval();
        execute(*action, 1);
        // Two waits follow the first keystroke, and each may end up to a tick late. Three
        // intervals plus 0.1 s leave room for that: about 0.32 s at delay 50 and 3.1 s at delay 0.
        runFor(3 * interval + 0.1);
        ASSERT_EQ(typed.codes, (std::vector<std::uint16_t> { kA, kB, kC })) << "delay " << delay;
        for (std::size_t k = 1; k < typed.times.size(); ++k) {
            // A keystroke is due one interval after the time the previous one was really typed,
            // not on a fixed schedule, so lateness adds up along a sequence.
            const double due = typed.times[k - 1] + interval;
            EXPECT_GE(typed.times[k], due - 1e-9) << "delay " << delay << ": keystroke " << k << " not before due";
            EXPECT_LT(typed.times[k], due + kTick) << "delay " << delay << ": keystroke " << k << " at the first tick";
        }
        execute(*action, 0);
    }
    // The first keystroke carries its modifiers on the key-down only.
    EXPECT_EQ(io.posted()[0].describe(), "key-down 0 flags 0x100000");
    EXPECT_EQ(io.posted()[1].describe(), "key-up 0 flags 0x0");
}

// Press and release come at the same instant, before any tick. Execute itself has typed A by then,
// so the release can stop only B and C.
TEST_F(KeySequenceActionTest, ReleaseEndsThePlaybackSoAQuickPressTypesOnlyTheFirst)
{
    auto action = make(button(keys({ kA, kB, kC })));
    execute(*action, 1);
    execute(*action, 0);
    runFor(1);
    EXPECT_EQ(typed.codes, std::vector<std::uint16_t> { kA });
    EXPECT_EQ(io.TerminationQueue().size(), 0u) << "a sequence that does not repeat is never queued";
}

TEST_F(KeySequenceActionTest, RepeatLoopsWhileHeldAndStopsAtReleaseOrAKeysetSwitch)
{
    auto action = make(button(keys({ kA, kB, kC }), 50, true));
    auto& keySequence = static_cast<QNL_DriverButtonKeySequenceAction&>(*action);
    execute(*action, 1);
    EXPECT_TRUE(keySequence.NeedsTermination()) << "held and repeating: queued";
    // One keystroke comes at once and seven more follow an interval apart, which makes eight,
    // wrapping from C back to A. The spare half interval, about 37 ms, has to cover the combined
    // lateness of the ticks.
    runFor(7.5 * keySequence.Interval());
    EXPECT_EQ(typed.codes, (std::vector<std::uint16_t> { kA, kB, kC, kA, kB, kC, kA, kB }));
    EXPECT_TRUE(keySequence.IsRegistered()) << "a client of the master timer while it plays";
    execute(*action, 0);
    EXPECT_FALSE(keySequence.NeedsTermination());
    EXPECT_FALSE(keySequence.IsRegistered()) << "and only then";
    runFor(1);
    EXPECT_EQ(typed.codes.size(), 8u) << "nothing after the release";

    typed.codes.clear();
    execute(*action, 1);
    // One and a half intervals reach A and B but not C.
    runFor(1.5 * keySequence.Interval());
    // The button is still held here: the terminator ends the playback, not a value 0.
    io.RunTerminator(); // another application came to the front
    EXPECT_EQ(keySequence.PlaybackCount(), 0u);
    runFor(1);
    EXPECT_EQ(typed.codes, (std::vector<std::uint16_t> { kA, kB })) << "stopped at the keyset switch";

    execute(*action, 1);
    // `keySequence` dangles from here on, so the check goes through `io` alone. The action is
    // destroyed in the middle of a playback; the run that follows would call into it if it were
    // still a client of the timer.
    action.reset();
    EXPECT_EQ(io.TerminationQueue().size(), 0u) << "a destroyed action leaves the queue";
    runFor(1);
}

TEST_F(KeySequenceActionTest, EncoderStepsOverlapAndValueZeroEndsThem)
{
    // The step back comes first in the array and the step forward second, so 1 picks A, B and -1
    // picks J. The clock does not move between the steps, so each playback has typed just its
    // first keystroke.
    auto action = make(multiple(0x202, { keys({ kJ }), keys({ kA, kB }) }, 50, true));
    auto& encoder = static_cast<QNL_DriverKeySequenceAction&>(*action);
    for (int i = 0; i < 3; ++i)
        execute(*action, 1);
    EXPECT_EQ(encoder.PlaybackCount(), 3u) << "three overlapping playbacks";
    EXPECT_EQ(typed.codes, (std::vector<std::uint16_t> { kA, kA, kA }));
    execute(*action, -1);
    EXPECT_EQ(typed.codes.back(), kJ) << "a step back types Counter Clockwise";
    execute(*action, 0);
    EXPECT_EQ(encoder.PlaybackCount(), 0u);
    const std::size_t typedBefore = typed.codes.size();
    runFor(1);
    EXPECT_EQ(typed.codes.size(), typedBefore);
}

TEST_F(KeySequenceActionTest, EndOfMotionEndsARepeatingUpSequenceWithoutARightSequence)
{
    // Left and Right empty, Up repeating: the end of motion comes as axis 0.
    auto action = make(multiple(0x302, { std::nullopt, std::nullopt, keys({ kA }), keys({ kB }) }, 50, true));
    execute(*action, -1, 1);
    runFor(0.2);
    // Each sequence holds a single key, so a second keystroke proves that the playback repeats.
    // Without this the final check would also pass if nothing had been typed. At delay 50 the
    // interval is about 74 ms, well inside the 0.2 s.
    ASSERT_GE(typed.codes.size(), 2u);
    execute(*action, 0, 0);
    const std::size_t typedBefore = typed.codes.size();
    runFor(1);
    EXPECT_EQ(typed.codes.size(), typedBefore) << "value 0 ends every playback";
}

TEST_F(KeySequenceActionTest, JogStartsOnePlaybackPerIntervalAndStopsAtAnyTime)
{
    auto action = make(multiple(0x502, { keys({ kJ }), keys({ kL, kK }) }, 50, true));
    auto& jog = static_cast<QNL_DriverKeySequenceAction&>(*action);
    // All three values come at the same instant. An encoder would start a playback for each of
    // them; a jog starts one and drops the other two.
    execute(*action, 1);
    execute(*action, 2);
    execute(*action, -1);
    EXPECT_EQ(jog.PlaybackCount(), 1u) << "within one interval only the first starts";
    EXPECT_EQ(action->Value(), -1) << "the value is stored all the same";
    // The first playback repeats, so it is still running when the second one starts, and the count
    // reaches 2.
    runFor(jog.Interval() + kTick);
    execute(*action, 3);
    EXPECT_EQ(jog.PlaybackCount(), 2u) << "one interval later another starts";
    execute(*action, 0);
    EXPECT_EQ(jog.PlaybackCount(), 0u) << "value 0 within the interval ends them";
}

// The direction comes from comparing with the previous value, not from the sign: 0 to 1 and 1 to 2
// type L, 2 to 1 types J, and reaching 0 types K. The centre sequence gets its first key typed and
// then ends with the others, even with repeat on.
TEST_F(KeySequenceActionTest, ShuttleStepsFromTheCentreAndBack)
{
    auto action = make(multiple(0x402, { keys({ kJ }), keys({ kL }), keys({ kK }) }, 50, true));
    for (int v : { 1, 2, 1, 0 })
        execute(*action, v);
    EXPECT_EQ(typed.codes, (std::vector<std::uint16_t> { kL, kL, kJ, kK }));
    EXPECT_EQ(static_cast<QNL_DriverKeySequenceAction&>(*action).PlaybackCount(), 0u);
    runFor(1);
    EXPECT_EQ(typed.codes.size(), 4u) << "the centre ends every playback";
}

TEST_F(KeySequenceActionTest, TrackballIgnoresMovementsSoonerThanItsInterval)
{
    const double interval = QNL_TrackballIntervalForSensitivity(keyset.GetTrackballSensitivity());
    ASSERT_NEAR(interval, 0.285, 0.001) << "the default sensitivity 8";
    auto action = make(multiple(0x302, { keys({ kJ }), keys({ kL }) }));
    // Movements are timed from the last accepted one: 0.20 s is under 0.285 s and is ignored, 0.35
    // s passes. Only 0.15 s lies between the last two, so an ignored movement does not restart the
    // wait.
    const double t0 = now();
    execute(*action, 1);
    clock->set(t0 + 0.20);
    execute(*action, -1);
    EXPECT_EQ(action->Value(), 1) << "an ignored movement does not even store its value";
    clock->set(t0 + 0.35);
    execute(*action, -1);
    EXPECT_EQ(typed.codes, (std::vector<std::uint16_t> { kL, kJ }));
    execute(*action, 0);
    EXPECT_EQ(action->Value(), 0) << "value 0 always passes";
}

// Sensitivities below 0 read as 0, those above 100 as 100, and NaN as 0. In C++ converting NaN or
// a float beyond the integer's range is undefined, so a table index must be bounded before the
// conversion.
TEST(TrackballInterval, TableEndsAndSaturation)
{
    // Columns: sensitivity, interval.
    struct Case {
        float sensitivity;
        double interval;
    } const cases[] = {
        { 0, 0.333333 },  { 50, 0.0958333 }, { 90, 0.0198333 }, { 100, 0.0166667 },  { 8.9f, 0.284693 },
        { -5, 0.333333 }, { 1e9f, 0.0166667 }, { std::numeric_limits<float>::quiet_NaN(), 0.333333 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QNL_TrackballIntervalForSensitivity(c.sensitivity), c.interval, 1e-6) << c.sensitivity;
}

} // namespace
