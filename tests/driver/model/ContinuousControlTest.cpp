// Encoders, trackballs, jog, shuttle, faders, joysticks and fader touch
// sensors of the console's keysets, on the manual clock: the end of
// motion, the jog's accumulation, the rings, the sensitivities and the
// factories' classes.
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/model/QNL_Driver4WayControl.h"
#include "driver/model/QNL_DriverEncoderControl.h"
#include "driver/model/QNL_DriverFaderControl.h"
#include "driver/model/QNL_DriverJogControl.h"
#include "driver/model/QNL_DriverShuttleControl.h"
#include "driver/model/QNL_DriverStandardControls.h"
#include "driver/model/QNL_DriverTouchSenseControl.h"
#include "driver/model/QNL_Driver_FramoraLCDButtonControl.h"
#include "driver/model/QNL_Driver_MultiColorButtonControl.h"
#include "tests/driver/model/ConsoleKeysetRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <typeinfo>

namespace {

using platform::Plist;
using tests::ActionCall;
using tests::dictionaryOf;

// Main-unit input: right encoder 1, jog, fader 1, fader touch.
constexpr std::uint8_t kRightEncoder1 = 0x60, kJog = 0x65, kShuttle = 0x66, kFader1 = 0x20, kTouched = 0x10,
                       kReleased = 0x11;
// Jog and shuttle share the transport group and differ only in their index, so both numbers are
// needed to reach either one through control().
constexpr unsigned kEncoderGroup = 4, kTransportGroup = 1, kJogIndex = 5, kShuttleIndex = 6;
constexpr unsigned kTrackballGroup = 11, kTouchGroup = 20, kFaderGroup = 21, kJoystickGroup = 26;

// The rig is built anew for every TEST_F, so sensitivities, latches and stored ring values set on
// its controls in one test don't reach the next.
class ContinuousControlTest : public tests::ConsoleKeysetRig {};

// A turn arrives as a signed step in seven bits: 0x01 reads as +1 and 0x7F as -1. The end of
// motion is a separate call that the master timer makes, so it shows up only while runFor moves
// the manual clock.
TEST_F(ContinuousControlTest, AnEncoderEndsItsMotionOnce0Point4SecondsAfterTheLastTurn)
{
    record(control(kEncoderGroup, 0));
    feed({0xBF, kRightEncoder1, 0x01});
    EXPECT_EQ(calls, std::vector<ActionCall>({{0, 1, true}})) << "the delta goes to the action at once";
    runFor(0.39);
    // 0.39 s after the turn is just short of the delay; the next 0.02 s brings it to 0.41 s and
    // the end is due.
    EXPECT_EQ(calls.size(), 1u);
    runFor(0.02);
    EXPECT_EQ(calls, std::vector<ActionCall>({{0, 1, true}, {0, 0, false}})) << "value 0, axis 0, no message";
    // A further 2 s would expose a timer that keeps firing after the end has been reported.
    runFor(2);
    EXPECT_EQ(calls.size(), 2u);

    calls.clear();
    const double start = now();
    // The turns come 0.1 s apart, well inside the 0.4 s delay, so each one has to push the end
    // back. An end counted from the first turn would fall in the middle of this run.
    for (int turn = 0; turn < 20; ++turn) {
        feed({0xBF, kRightEncoder1, 0x7F});
        runFor(0.1);
    }
    // The loop runs the clock for 0.1 s after its final feed, so that much is taken off to get the
    // time of the turn itself.
    const double lastTurn = now() - 0.1;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), ActionCall{0, -1, true}), 20);
    // 0.1 s from the loop and 0.29 s here make 0.39 s since the last turn; the 0.05 s below makes
    // 0.44 s.
    runFor(0.29);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), ActionCall{0, 0, false}), 0) << "not before 0.4 s";
    runFor(0.05);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), ActionCall{0, 0, false}), 1) << "exactly one end of motion";
    EXPECT_EQ(calls.back(), (ActionCall{0, 0, false}));
    EXPECT_GE(now() - lastTurn, 0.4);
    EXPECT_GT(lastTurn, start);
}

TEST_F(ContinuousControlTest, ATrackballEndsItsMotionOnAxis0WhicheverAxisMoved)
{
    QNL_DriverControl& trackball = control(kTrackballGroup, 0);
    record(trackball);
    // The control takes the value first and the axis second, while the action takes the axis
    // first. So this is value 3 on axis 1 and is recorded as {1, 3, false}; the end that follows
    // comes on axis 0 all the same.
    trackball.Execute(3, 1, nullptr);
    runFor(0.5);
    EXPECT_EQ(calls, std::vector<ActionCall>({{1, 3, false}, {0, 0, false}}));
}

// The first delta goes out at 0 ms. Those at 10, 20 and 30 ms are held, and the one at 40 ms is
// the first past the 35.564 ms interval, so it carries the sum of 4. The same happens at 80, 120,
// 160 and 200 ms: 1 + 5 x 4 accounts for all 21 ticks.
TEST_F(ContinuousControlTest, TheJogPassesItsFirstDeltaAtOnceThenASumPerFlushInterval)
{
    record(control(kTransportGroup, kJogIndex));
    for (int tick = 0; tick <= 20; ++tick) { // +1 every 10 ms for 0.2 s
        feed({0xBF, kJog, 0x01});
        runFor(0.01);
    }
    std::vector<int> values;
    for (const ActionCall& call : calls)
        values.push_back(call.value);
    EXPECT_EQ(values, std::vector<int>({1, 4, 4, 4, 4, 4})) << "sensitivity 121: 0.035564 s between flushes";
    runFor(0.5);
    EXPECT_EQ(calls.back(), (ActionCall{0, 0, false})) << "then the end of motion";
}

// A sum of 0 has the same value as an end of motion, so the jog must leave its moving state when
// it passes one. Otherwise the next delta would be held back for an interval instead of going out
// at once.
TEST_F(ContinuousControlTest, AJogSumOf0EndsTheMotionAndTheNextDeltaStartsANewOne)
{
    QNL_DriverControl& jog = control(kTransportGroup, kJogIndex);
    record(jog);
    feed({0xBF, kJog, 0x01});
    runFor(0.01);
    // This +1 comes 10 ms into the motion, too early to be passed on, and stays pending. The -1
    // below arrives at 40 ms, past the 35.564 ms interval, and cancels it within the same feed.
    feed({0xBF, kJog, 0x01});
    runFor(0.03);
    feed({0xBF, kJog, 0x7F}); // -1 after the interval: the sum is 0
    EXPECT_EQ(calls.back().value, 0);
    // Checked before the clock moves again, so it is the sum of 0 that ended the motion and not
    // the timer.
    EXPECT_FALSE(dynamic_cast<QNL_DriverJogControl&>(jog).InMotion());
    feed({0xBF, kJog, 0x01});
    EXPECT_EQ(calls.back().value, 1) << "a new motion passes its first delta at once";
}

// The intervals lie on a straight line from 0.416667 s at 0 to 0.016667 s at 127, a drop of 0.4 s
// over 127 steps. For 64 that gives 0.416667 - 64 x 0.4 / 127 = 0.215092 s.
TEST_F(ContinuousControlTest, JogSensitivitiesGiveTheirFlushIntervalsClampedTo0To127)
{
    // Columns: the sensitivity the editor sends, the one kept, its interval.
    struct Case {
        std::int32_t sent;
        int kept;
        double interval;
    } const cases[] = {
        {0, 0, 0.416667}, {64, 64, 0.215092}, {121, 121, 0.035564}, {127, 127, 0.016667},
        {200, 127, 0.016667}, {-3, 0, 0.416667},
    };
    auto& jog = dynamic_cast<QNL_DriverJogControl&>(control(kTransportGroup, kJogIndex));
    EXPECT_EQ(jog.Sensitivity(), QNL_DriverJogControl::kDefaultSensitivity);
    for (const Case& c : cases) {
        // The cast turns -3 into 4294967293. The expected 0 holds only if the jog reads the number
        // as signed before it clamps; read as unsigned it would end up at 127.
        processor->UpdateJogSensitivity(std::uint32_t(c.sent), 0, 0, kTransportGroup, kJogIndex);
        EXPECT_EQ(jog.Sensitivity(), c.kept) << c.sent;
        EXPECT_NEAR(jog.FlushInterval(), c.interval, 1e-6) << c.sent;
    }
}

TEST_F(ContinuousControlTest, TheArchivedJogSensitivityHoldsFromTheStart)
{
    // 300 is above the range, so the clamp has to apply to archived values as well as to those the
    // editor sends.
    for (const auto& [stored, kept] : {std::pair{64, 64}, std::pair{300, 127}}) {
        const QNL_DriverJogControl jog(dictionaryOf({{"QNLType", Plist::integer(4)}, {"QNLJogSens", Plist::integer(stored)}}),
                                       &model(), nullptr, nullptr, kTransportGroup, kJogIndex, true);
        EXPECT_EQ(jog.Sensitivity(), kept) << stored;
    }
}

// The lookup is static and needs no control, so this is a plain TEST without the rig. An index
// outside the table takes the nearest end: 150 gives the interval of 100, and -3 that of 0.
TEST(FourWayIntervals, TheTableRunsFromAThirdOfASecondToASixtiethAndClampsItsIndex)
{
    // Columns: sensitivity, interval in seconds.
    const std::pair<int, double> cases[] = {{0, 0.333333}, {50, 0.0958333}, {90, 0.0198333}, {100, 0.0166667},
                                            {150, 0.0166667}, {-3, 0.333333}};
    for (const auto& [sensitivity, interval] : cases)
        EXPECT_DOUBLE_EQ(QNL_Driver4WayControl::TimeIntervalFromSensitivity(sensitivity), interval) << sensitivity;
    // Walking the table backwards must give ascending intervals. Equal neighbours pass, so the
    // table may level out but must not rise with the sensitivity.
    EXPECT_TRUE(std::is_sorted(k4WayControlSensitivityIntervals.rbegin(), k4WayControlSensitivityIntervals.rend()))
        << "a higher sensitivity never waits longer";
}

// The shuttle reports a position and not a step, so holding it at 3 is not the end of anything. An
// added 0 would tell the action that the shuttle had been let go.
TEST_F(ContinuousControlTest, TheShuttlePassesEveryValueAndMakesNoneUp)
{
    record(control(kTransportGroup, kShuttleIndex));
    feed({0xBF, kShuttle, 0x03});
    // One second is well past the 0.4 s after which an encoder would report its end of motion.
    runFor(1);
    EXPECT_EQ(calls, std::vector<ActionCall>({{0, 3, true}}));
}

TEST_F(ContinuousControlTest, FadersAndJoysticksPassEveryPositionAndMakeNoneUp)
{
    QNL_DriverControl& fader = control(kFaderGroup, 0);
    record(fader);
    feed({0xBF, kFader1, 0x00});
    feed({0xBF, kFader1, 0x05});
    runFor(1);
    // The message flag tells the two kinds of 0 apart: {0, 0, true} is a position from the
    // surface, {0, 0, false} would be an end of motion made up by the driver.
    EXPECT_EQ(calls, std::vector<ActionCall>({{0, 0, true}, {0, 5, true}})) << "0 is an ordinary position";
    auto& joystick = dynamic_cast<QNL_Driver_JoystickControl&>(control(kJoystickGroup, 0));
    EXPECT_TRUE(dynamic_cast<QNL_DriverContinuousControl&>(fader).IsAbsolute());
    EXPECT_TRUE(joystick.IsAbsolute());
    // The encoder is the counter-example: it sends steps, and it does get an end of motion.
    EXPECT_FALSE(dynamic_cast<QNL_DriverContinuousControl&>(control(kEncoderGroup, 0)).IsAbsolute());

    EXPECT_EQ(joystick.Sensitivity(), 2u);
    const QNL_Driver_JoystickControl stored(dictionaryOf({{"QNLType", Plist::integer(8)}, {"QNLJoySens", Plist::integer(9)}}),
                                            &model(), nullptr, nullptr, kJoystickGroup, 0, true);
    EXPECT_EQ(stored.Sensitivity(), 9u);
}

// The channel's touch state must follow the finger even when the control's own value doesn't. With
// the latch on, the release takes channel 5 back to 0 while the control stays at 1.
TEST_F(ContinuousControlTest, FaderTouchesAreRecordedPerChannelBeforeTheLatchingRule)
{
    QNL_Driver_Constants& constants = *QNL_Driver_Constants::DriverConstants();
    QNL_DriverControl& touch = control(kTouchGroup, 5);
    record(touch);
    // Both passes need the control to start at 0. The unlatched one gets there with its release;
    // the latched one needs the second touch at the end, which toggles the value from 1 to 0.
    for (bool latched : {false, true}) {
        processor->UpdateControlLatch(latched, 0, 0, kTouchGroup, 5);
        feed({0xBF, kTouched, 0x05});
        EXPECT_EQ(constants.TouchSenseStateForChannel(5), 1) << "BF 10 05 records channel 5 touched";
        EXPECT_EQ(touch.Value(), 1);
        feed({0xBF, kReleased, 0x05});
        EXPECT_EQ(constants.TouchSenseStateForChannel(5), 0) << "BF 11 05 clears it, latched " << latched;
        EXPECT_EQ(touch.Value(), latched ? 1 : 0) << "a latched button ignores the release";
        if (latched)
            feed({0xBF, kTouched, 0x05}), feed({0xBF, kReleased, 0x05}); // toggles back off
    }
    EXPECT_EQ(touch.Value(), 0);
}

TEST_F(ContinuousControlTest, TheRingShowsItsColourThenItsBrightness)
{
    QNL_Driver_Constants& constants = *QNL_Driver_Constants::DriverConstants();
    // Builds the expected bytes with the same constants object the driver uses, so the test fixes
    // which messages are sent and in what order, not their layout. The length goes in as the room
    // and comes back as the bytes written.
    const auto ring = [&](bool colour, std::uint32_t value) {
        std::uint8_t bytes[64];
        std::uint32_t length = sizeof bytes;
        const bool built = colour ? constants.GetTrackballColorMessage(1, value, bytes, &length)
                                  : constants.GetTrackballBrightnessMessage(1, value, bytes, &length);
        EXPECT_TRUE(built && length != 0);
        return Bytes(bytes, bytes + length);
    };
    auto& trackball = dynamic_cast<QNL_Driver4WayControl&>(control(kTrackballGroup, 1));
    // The false keeps the colour from being sent; the control only stores it until the keyset is
    // next activated.
    trackball.SetColor(2, false);
    EXPECT_TRUE(surface.take().empty()) << "a stored colour is not sent";
    // Keyset 0 is already the selected one, and selecting it again still has to send its state.
    model().SetSelectedKeysetIndex(0);
    const auto sent = surface.take();
    // Activation sends more than this ring, so the colour message is searched for and the
    // brightness is expected directly behind it.
    const auto colour = std::find(sent.begin(), sent.end(), ring(true, 2));
    ASSERT_NE(colour, sent.end()) << "activation shows the stored colour";
    // Without this check, a colour message at the very end would make colour[1] below read past
    // the vector.
    ASSERT_NE(colour + 1, sent.end());
    EXPECT_EQ(colour[1], ring(false, QNL_Driver4WayControl::kDefaultBrightness)) << "then the brightness";

    processor->UpdateControlColor(1, 0, 0, kTrackballGroup, 1);
    processor->UpdateControlBrightness(4, 0, 0, kTrackballGroup, 1);
    EXPECT_EQ(surface.take(), std::vector<Bytes>({ring(true, 1), ring(false, 4)})) << "the editor's values at once";
    EXPECT_EQ(trackball.GetColor(), 1u);

    const QNL_Driver4WayControl archived(dictionaryOf({{"QNLType", Plist::integer(2)}, {"QNLColor", Plist::integer(3)},
                                                       {"QNLBrightness", Plist::integer(7)}}),
                                         &model(), nullptr, nullptr, kTrackballGroup, 1, true);
    EXPECT_EQ(archived.GetColor(), 3u);
    EXPECT_EQ(archived.GetBrightness(), 7u);
}

// A client writes to the surface itself, so the driver only has to learn the new values from the
// bytes. Sending them again would repeat what the surface already shows.
TEST_F(ContinuousControlTest, RingValuesThatAClientSendsAreKeptWithoutBeingSentAgain)
{
    tell(MessageID::QPSC, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}); // the trackball unit behind the main unit
    QNL_Driver_Constants& constants = *QNL_Driver_Constants::DriverConstants();
    // The lambda returns void because ASSERT_TRUE needs that. A failed assertion leaves only the
    // lambda, and the test goes on to its next check.
    const auto clientSends = [&](bool colour, std::uint32_t trackball, std::uint32_t value) {
        std::uint8_t bytes[64];
        std::uint32_t length = sizeof bytes;
        ASSERT_TRUE(colour ? constants.GetTrackballColorMessage(trackball, value, bytes, &length)
                           : constants.GetTrackballBrightnessMessage(trackball, value, bytes, &length));
        // The colour-grading unit's colour comes as one message per LED.
        const std::uint32_t parts = colour && trackball < 3 ? 2 : 1;
        // The built message is cut into equal parts and handed over one by one, so the model must
        // recognise each part by itself. With two parts, the first covers bytes 0 to length / 2
        // and the second the rest.
        for (std::uint32_t p = 0; p < parts; ++p)
            model().CheckForExternalSwitchStateUpdates(std::span(bytes + p * length / parts, length / parts));
    };
    const auto ring = [&](unsigned index) -> QNL_Driver4WayControl& {
        return dynamic_cast<QNL_Driver4WayControl&>(control(kTrackballGroup, index));
    };
    // Columns: colour or brightness, trackball, value sent, colour and
    // brightness kept.
    struct Case {
        // The rows build on one another: ring 1 keeps colour 2 from the second row when its
        // brightness changes to 6. Ring 3 still has brightness 10 after that, which shows that the
        // rings are stored separately.
        bool colour;
        std::uint32_t trackball, value, keptColour, keptBrightness;
    } const cases[] = {
        {true, 1, 3, 3, 10}, {true, 1, 2, 2, 10}, {false, 1, 6, 2, 6}, {true, 3, 1, 1, 10}, {false, 3, 4, 1, 4},
    };
    for (const Case& c : cases) {
        clientSends(c.colour, c.trackball, c.value);
        EXPECT_EQ(ring(c.trackball).GetColor(), c.keptColour) << c.trackball << " " << c.value;
        EXPECT_EQ(ring(c.trackball).GetBrightness(), c.keptBrightness) << c.trackball << " " << c.value;
    }
    // Nothing was taken from the recorder earlier in this test, so this covers the QPSC message as
    // well as all the ring updates.
    EXPECT_TRUE(surface.take().empty());
}

// Gives every archived action a recording action of its archived type.
class TypedActionFactory final : public QNL_DriverStandardActions {
public:
    // Constructing the factory installs it as the action creator, so the object has to stay alive
    // while archived controls are being built.
    TypedActionFactory(std::vector<ActionCall>& calls) : calls_(calls) { setActionCreator(this); }
    std::unique_ptr<QNL_DriverAction> CreateActionFromArchive(const platform::PlistDictionary& archive,
                                                              QNL_DriverControl* control) override
    {
        const auto type = archive.number<std::int32_t>("QNLActnType");
        // An archive without a type yields an action of type 0 and not a null pointer.
        return std::make_unique<tests::CallRecordingAction>(control, calls_, std::uint32_t(type.value_or(0)));
    }

private:
    std::vector<ActionCall>& calls_;
};

// The user name wins when there is one. Otherwise the label depends on both the action's type and
// its setting: 0x205 with mode 2 gives "Tb Sens", while mode 1, or type 0x202 with mode 2, gives
// an empty name.
TEST_F(ContinuousControlTest, AnArchivedEncoderWithoutAUserNameTakesItsActionsLabel)
{
    const auto encoder = [&](std::int64_t type, const char* key, std::int64_t value, const char* userName) {
        auto d = dictionaryOf({{"QNLType", Plist::integer(1)},
                               {"QNLAction", dictionaryOf({{"QNLActnType", Plist::integer(type)}, {key, Plist::integer(value)}})}});
        // A null user name leaves the key out of the archive altogether, which is a different case
        // from storing an empty name.
        if (userName)
            d.set("QNLUName", Plist::string(userName));
        return std::make_unique<QNL_DriverEncoderControl>(d, &model(), nullptr, nullptr, kEncoderGroup, 0, true);
    };
    // Columns: action type, its key and value, user name, name shown.
    struct Case {
        std::int64_t type;
        const char* key;
        std::int64_t value;
        const char* userName;
        const char* shown;
    } const cases[] = {
        {0x205, "QNLSpMode", 2, nullptr, "Tb Sens"},
        {0x205, "QNLSpMode", 2, "Gain", "Gain"},
        {0x205, "QNLSpMode", 1, nullptr, ""},
        {0x202, "QNLSpMode", 2, nullptr, ""},
        // Last: the stand-in factory leaves none behind.
        {0x206, "QNLEmuGrpIdx", 2, nullptr, "   <-->"},
        {0x206, "QNLEmuGrpIdx", 1, nullptr, ""},
    };
    for (const Case& c : cases) {
        // The driver's own factory makes the special actions; a recording
        // one stands in for the emulation actions.
        std::unique_ptr<TypedActionFactory> standIn;
        if (c.type == 0x206)
            standIn = std::make_unique<TypedActionFactory>(calls);
        EXPECT_EQ(encoder(c.type, c.key, c.value, c.userName)->DisplayableName(), c.shown) << std::hex << c.type;
    }
}

// A rename must redraw a line only if the encoder is among those listed and its layer is the one
// on show. The line starts at index 0 with a count of 4, so encoder 2 is listed and encoder 5 is
// not; encoder 2 of layer 1 has the index but not the layer.
TEST_F(ContinuousControlTest, ANewEncoderNameRedrawsTheLinesThatListIt)
{
    // Line 0 lists right encoders 1 to 4.
    processor->UpdateDisplayAction(dictionaryOf({{"QNLActnType", Plist::integer(0x100002)},
                                                 {"QNLGroupID", Plist::integer(kEncoderGroup)},
                                                 {"QNLControlIndex", Plist::integer(0)},
                                                 {"QNLCount", Plist::integer(4)}, {"Width", Plist::integer(20)}}),
                                   0, 0, 0, 0);
    (void)surface.take();
    // Looks for the name as consecutive bytes within a single message, whatever surrounds it. Each
    // row uses a different name, so text drawn for an earlier row can't count for a later one.
    const auto shows = [](const std::vector<Bytes>& sent, const std::string& text) {
        return std::any_of(sent.begin(), sent.end(), [&](const Bytes& m) {
            return std::search(m.begin(), m.end(), text.begin(), text.end()) != m.end();
        });
    };
    // Columns: layer and encoder renamed, whether line 0 is drawn again.
    struct Case {
        unsigned layer, encoder;
        const char* name;
        bool redrawn;
    } const cases[] = {{0, 2, "Gain", true}, {0, 5, "Pan", false}, {1, 2, "Freq", false}};
    for (const Case& c : cases) {
        processor->UpdateControlUserName(c.name, 0, c.layer, kEncoderGroup, c.encoder);
        EXPECT_EQ(shows(surface.take(), c.name), c.redrawn) << c.name;
    }
}

// Both ways of making a control must agree on the class. The code alone doesn't settle it: type 0
// gives a touch sensor in the touch group and an ordinary button in the fader group. Codes 5 and
// 14 give null from both.
TEST_F(ContinuousControlTest, TheFactoriesMakeEachCodesClassFreshAndFromTheArchive)
{
    QNL_DriverStandardControls& factory = *QNL_DriverStandardControls::ControlCreator();
    // Columns: type code, group, the class, or null for none.
    struct Case {
        std::uint32_t type;
        std::uint32_t group;
        const std::type_info* made;
    } const cases[] = {
        {0, kTouchGroup, &typeid(QNL_DriverTouchSenseControl)}, {0, kFaderGroup, &typeid(QNL_DriverButtonControl)},
        {1, 4, &typeid(QNL_DriverEncoderControl)},               {2, 11, &typeid(QNL_Driver4WayControl)},
        {3, 1, &typeid(QNL_DriverShuttleControl)},               {4, 1, &typeid(QNL_DriverJogControl)},
        {7, 21, &typeid(QNL_DriverFaderControl)},                {8, 26, &typeid(QNL_Driver_JoystickControl)},
        {9, 32, &typeid(QNL_Driver_MultiColorButtonControl)},    {13, 36, &typeid(QNL_Driver_FramoraLCDButtonControl)},
        {5, 0, nullptr},                                         {14, 0, nullptr},
    };
    for (const Case& c : cases) {
        const QNL_DriverControlPlace place {&model(), nullptr, nullptr, c.group, 0};
        const auto fresh = factory.CreateControlFromType(c.type, "X", place, true);
        const auto archived = factory.CreateControlFromArchive(dictionaryOf({{"QNLType", Plist::integer(c.type)}}), place, true);
        for (const auto* made : {fresh.get(), archived.get()}) {
            if (!c.made) {
                EXPECT_EQ(made, nullptr) << c.type;
                continue;
            }
            // Has to stop the test here, since typeid on a dereferenced null pointer throws
            // std::bad_typeid.
            ASSERT_NE(made, nullptr) << c.type;
            // typeid compares the exact class, where a dynamic_cast would also accept one derived
            // from it.
            EXPECT_EQ(typeid(*made), *c.made) << c.type << " in group " << c.group;
        }
    }
    // A missing type must not be read as 0, because 0 is a valid code and would produce a button.
    EXPECT_EQ(factory.CreateControlFromArchive(dictionaryOf({}), {&model(), nullptr, nullptr, 0, 0}, true), nullptr);
}

} // namespace
