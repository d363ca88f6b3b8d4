// The multi-colour buttons and the LCD-button panel through the console's
// I/O processor, on the manual clock: lamp colours, the panel's banks and
// their loading, and the button groups.
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/model/CFramoraBankManager.h"
#include "driver/model/CFramoraGroup.h"
#include "driver/model/QNL_Driver_FramoraLCDButtonControl.h"
#include "driver/model/QNL_Driver_MultiColorButtonControl.h"
#include "tests/driver/model/ConsoleKeysetRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <numeric>

namespace {

using platform::Plist;
using tests::ActionCall;
using tests::dictionaryOf;
using Bytes = std::vector<std::uint8_t>;

// Tests give group numbers together with an index that counts from 0, so "Button 10" is index 9 in
// its group.
constexpr unsigned kSpanloLCDButtonGroup = 32, kPanelButtonGroup = 36, kBankButtonGroup = 37;
constexpr double kTick = QNLMasterTimer::kDefaultPeriod;

// A payload of 32-bit numbers, least significant byte first.
Bytes words(std::initializer_list<std::uint32_t> values)
{
    // Each number gives four bytes, so words({1, 0, 9}) is the 12 bytes 01 00 00 00, 00 00 00 00,
    // 09 00 00 00.
    Bytes bytes;
    for (std::uint32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::uint8_t(v >> shift));
    return bytes;
}

// The bank message behind the main unit.
Bytes bankMessage(std::uint8_t bank, bool upToDate)
{
    // Bit 0x40 marks a bank that is still to be loaded: bank 3 goes out as 0x43 when a load starts
    // and as 0x03 once it is up to date.
    return {0xF0, 0x15, 0x25, 0x54, 0x07, std::uint8_t(bank | (upToDate ? 0 : 0x40)), 0xF7};
}

// The expected bytes come from the driver's own message builder under the attachment in force at
// the time of the call. These tests therefore check which lamps are sent and when, while the byte
// layout is checked by the table tests.
Bytes lamp(unsigned group, unsigned index, int value)
{
    std::uint8_t bytes[64];
    std::uint32_t length = 0;
    EXPECT_TRUE(QNL_Driver_Constants::DriverConstants()->ControlAndGroupToOutgoingMIDIMessage(group, index, value, bytes,
                                                                                            &length, true));
    return Bytes(bytes, bytes + length);
}

class FramoraPanelTest : public tests::ConsoleKeysetRig {
protected:
    QNL_Driver_FramoraLCDButtonControl& button(unsigned index)
    {
        // The cast to a reference throws std::bad_cast if the control at this index is of another
        // class, so a wrong index fails at once instead of giving a null pointer.
        return dynamic_cast<QNL_Driver_FramoraLCDButtonControl&>(control(kPanelButtonGroup, index));
    }
    int groupOf(unsigned index) { return button(index).GetButtonGroup(); }
    // The panel behind the main unit, and the keyset's bank 0 loaded.
    void attachPanel()
    {
        tell(MessageID::QPSC, words({0, 2, 0}));
        // Selecting the keyset that is already selected is enough to start the load of its bank 0.
        // It comes after the status message so that the load happens with the panel attached.
        model().SetSelectedKeysetIndex(model().SelectedKeysetIndex());
        // The load needs 40 steps on every second tick. It has to finish here, because later tests
        // expect bank 0 to be reported as up to date and no stray lamps among their own messages.
        runFor(1);
        (void)surface.take();
    }
    void selectBank(std::uint32_t bank) { tell(MessageID::QCBk, words({bank})); }
    // What each tick sends until the bank message marked up to date, one
    // entry per tick.
    std::vector<std::vector<Bytes>> ticksUntilLoaded(std::uint8_t bank)
    {
        std::vector<std::vector<Bytes>> ticks;
        // A full load takes about 80 ticks, so 200 leaves ample room and still ends the loop when
        // the closing message never comes.
        for (int tick = 0; tick < 200; ++tick) {
            runFor(kTick);
            ticks.push_back(surface.take());
            const auto& sent = ticks.back();
            if (std::find(sent.begin(), sent.end(), bankMessage(bank, true)) != sent.end())
                return ticks;
        }
        // The failure is not fatal: the caller still gets the ticks recorded so far and goes on
        // with its own checks.
        ADD_FAILURE() << "bank " << int(bank) << " never finished loading";
        return ticks;
    }
};

TEST_F(FramoraPanelTest, AMultiColourButtonLightsInTheColourOfItsValue)
{
    // On colour 2 and off colour 5 are expected in both halves of the colour byte, as 0x22 while
    // the button is down and 0x55 after its release.
    processor->UpdateControlColor(2, 0, 0, kSpanloLCDButtonGroup, 9);
    processor->UpdateControlOffColor(5, 0, 0, kSpanloLCDButtonGroup, 9);
    (void)surface.take();
    feed({0xBC, 0x04, 0x09}); // Spanlo LCD Button 10 down
    EXPECT_EQ(surface.take(), std::vector<Bytes>({{0xF0, 0x15, 0x25, 0x51, 0x21, 0x00, 0x22, 0xF7}}));
    feed({0xBC, 0x05, 0x09});
    EXPECT_EQ(surface.take(), std::vector<Bytes>({{0xF0, 0x15, 0x25, 0x51, 0x21, 0x00, 0x55, 0xF7}}));

    processor->UpdateControlColor(3, 0, 0, kSpanloLCDButtonGroup, 9);
    EXPECT_TRUE(surface.take().empty()) << "the on colour is not shown while the button is off";
    feed({0xBC, 0x04, 0x09});
    EXPECT_EQ(surface.take(), std::vector<Bytes>({{0xF0, 0x15, 0x25, 0x51, 0x21, 0x00, 0x33, 0xF7}}));
    // Colour 12 in both halves would be 0xCC, which is not a valid data byte inside a system
    // exclusive message. It is sent as 7, giving 0x77.
    processor->UpdateControlOffColor(12, 0, 0, kSpanloLCDButtonGroup, 9);
    feed({0xBC, 0x05, 0x09});
    EXPECT_EQ(surface.take(), std::vector<Bytes>({{0xF0, 0x15, 0x25, 0x51, 0x21, 0x00, 0x77, 0xF7}}))
        << "a colour past 7 shows as no colour and keeps the data byte below 0x80";
}

TEST_F(FramoraPanelTest, TheOffColourIsReadOnlyWithTheOnColour)
{
    // Columns: archived on and off colours (-1: missing), the colours kept.
    struct Case {
        // Without an archived on colour the off colour 5 is ignored and both stay at 7. With on
        // colour 4 alone, only the off colour falls back to 7.
        int on, off, keptOn, keptOff;
    } const cases[] = {{-1, 5, 7, 7}, {4, 1, 4, 1}, {4, -1, 4, 7}};
    for (const Case& c : cases) {
        // Keys are added only for colours that are not negative, so -1 tests a missing key and not
        // a stored -1.
        auto d = dictionaryOf({{"QNLType", Plist::integer(9)}});
        if (c.on >= 0)
            d.set("QNLColor", Plist::integer(c.on));
        if (c.off >= 0)
            d.set("QNLOffColor", Plist::integer(c.off));
        const QNL_Driver_MultiColorButtonControl b(d, &model(), nullptr, nullptr, kSpanloLCDButtonGroup, 0, true);
        EXPECT_EQ(b.GetOnColor(), c.keptOn) << c.on << "/" << c.off;
        EXPECT_EQ(b.GetOffColor(), c.keptOff) << c.on << "/" << c.off;
    }
}

TEST_F(FramoraPanelTest, APanelButtonShowsOnlyWhileItsBankIsSelected)
{
    // A bank holds 40 buttons, so index 85 lies in bank 85 / 40 = 2, and index 39 is the last one
    // of bank 0.
    EXPECT_EQ(button(85).Bank(), 2u);
    EXPECT_FALSE(button(85).IsCurrentlyDisplayable());
    EXPECT_TRUE(button(39).IsCurrentlyDisplayable());
    button(85).Display();
    EXPECT_TRUE(surface.take().empty()) << "bank 0 is selected";
    // The button has been given no colours, so it shows 7 in both halves, 0x77.
    button(5).Display();
    EXPECT_EQ(surface.take(), std::vector<Bytes>({lamp(kPanelButtonGroup, 5, 0x77)}));
}

TEST_F(FramoraPanelTest, SelectingABankLoadsItOneButtonEverySecondTickOnce)
{
    attachPanel();
    selectBank(3);
    // The order counts: the old bank's lamp goes off, the new one's goes on, and only then does
    // the bank message announce the load. No panel button is sent yet, as those wait for the
    // ticks.
    EXPECT_EQ(surface.take(), std::vector<Bytes>({lamp(kBankButtonGroup, 0, 0), lamp(kBankButtonGroup, 3, 1),
                                                 bankMessage(3, false)}));
    const auto ticks = ticksUntilLoaded(3);
    // Bank 3's buttons light as the first bank's do: the panel shows them in
    // its 40 places.
    std::vector<std::size_t> steps;
    // Places are kept in the order they were sent, so comparing them with 0 to 39 finds a missing,
    // repeated or misplaced button in one check.
    std::vector<unsigned> places;
    for (std::size_t t = 0; t < ticks.size(); ++t) {
        int lamps = 0;
        for (unsigned place = 0; place < 40; ++place)
            if (std::find(ticks[t].begin(), ticks[t].end(), lamp(kPanelButtonGroup, 120 + place, 0x77)) != ticks[t].end())
                ++lamps, places.push_back(place);
        EXPECT_LE(lamps, 1) << "one button per step";
        if (lamps)
            steps.push_back(t);
    }
    std::vector<unsigned> inOrder(40);
    std::iota(inOrder.begin(), inOrder.end(), 0u);
    EXPECT_EQ(places, inOrder);
    ASSERT_EQ(steps.size(), 40u);
    for (std::size_t s = 1; s < steps.size(); ++s)
        EXPECT_EQ(steps[s] - steps[s - 1], 2u) << "the 0.014 s steps fall on every second tick";
    // The closing message goes out in the same tick as the fortieth button, with no extra step
    // after it, and it is the last message of that tick.
    EXPECT_EQ(steps.back(), ticks.size() - 1) << "the last step ends the load";
    EXPECT_EQ(ticks.back().back(), bankMessage(3, true));

    // Bank 0 was loaded in attachPanel, and loading bank 3 did not discard it, so its message
    // comes without 0x40 and no buttons follow.
    selectBank(0);
    EXPECT_EQ(surface.take(), std::vector<Bytes>({lamp(kBankButtonGroup, 3, 0), lamp(kBankButtonGroup, 0, 1),
                                                 bankMessage(0, true)}))
        << "bank 0 still holds this keyset's buttons";
    selectBank(3);
    EXPECT_EQ(surface.take(), std::vector<Bytes>({lamp(kBankButtonGroup, 0, 0), lamp(kBankButtonGroup, 3, 1),
                                                 bankMessage(3, true)}));
    selectBank(3);
    EXPECT_TRUE(surface.take().empty()) << "the same bank again does nothing";
    // Running on for a second shows that no load was queued for the next ticks either.
    runFor(1);
    EXPECT_TRUE(surface.take().empty());
}

TEST_F(FramoraPanelTest, ABankIsLoadedAgainForAnotherLayerOrAfterAnInterruptedLoad)
{
    model().AddKeyset(std::make_unique<VYR7k_DriverKeyset>(
        &model(), dictionaryOf({{"QNLName", Plist::string("WXYZ")}, {"QNLSig", Plist::string("WXYZ")}})));
    attachPanel();
    // The bank number stays 0 and only the layer changes, which is enough to make the loaded bank
    // out of date.
    tell(MessageID::ChEL, words({1}));
    const auto sent = surface.take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), bankMessage(0, false)), sent.end())
        << "bank 0 holds layer 0's buttons, not layer 1's";
    runFor(1);

    selectBank(4);
    // At one button every second tick, 5 ticks send at most 3 of the 40, so bank 4 is still
    // loading when the keyset changes.
    runFor(5 * kTick);
    model().SetSelectedKeysetIndex(1); // the other application's keyset loads its bank 0
    runFor(1);
    model().SetSelectedKeysetIndex(0);
    const auto again = surface.take();
    EXPECT_NE(std::find(again.begin(), again.end(), bankMessage(4, false)), again.end())
        << "the interrupted bank 4 is loaded again";
}

TEST_F(FramoraPanelTest, DeletingTheKeysetWhileItsBankLoadsStopsTheLoad)
{
    model().AddKeyset(std::make_unique<VYR7k_DriverKeyset>(
        &model(), dictionaryOf({{"QNLName", Plist::string("WXYZ")}, {"QNLSig", Plist::string("WXYZ")}})));
    attachPanel();
    selectBank(5);
    runFor(5 * kTick);
    (void)surface.take();
    // The second keyset was added so that one remains after the selected keyset 0 is deleted in
    // the middle of its load.
    processor->HandleDeleteKeysetMessage(0);
    runFor(1);
    const auto sent = surface.take();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), bankMessage(5, false)), 1) << "the load ends not up to date";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), bankMessage(5, true)), 0) << "and never finishes";
}

TEST(FramoraBankManager, NothingIsSentWhileNoIOProcessorExists)
{
    // The recorder is declared outside the block so that it outlives the keyset and would also
    // record anything sent while the keyset is destroyed.
    tests::RecordingSurfaceDriver surface;
    {
        // The keyset has no model, yet setting its bank still starts a load in the shared manager.
        // The end of the block destroys the keyset, and that must end the load.
        VYR7k_DriverKeyset keyset(nullptr);
        keyset.SetFramoraBank(3);
        EXPECT_TRUE(CFramoraBankManager::Shared().IsLoading());
    }
    EXPECT_FALSE(CFramoraBankManager::Shared().IsLoading());
    EXPECT_TRUE(surface.take().empty());
}

TEST_F(FramoraPanelTest, GroupMessagesCreateUpdateDeleteAndEmptyGroups)
{
    // The first word counts the buttons and the buttons start at the third. The second word does
    // not choose the group: it is 0 in both messages, yet they make groups 0 and 1.
    tell(MessageID::CrCG, words({2, 0, 5, 7}));
    tell(MessageID::CrCG, words({1, 0, 9}));
    EXPECT_EQ(keyset().FramoraGroupCount(), 2u);
    EXPECT_EQ(groupOf(5), 0);
    EXPECT_EQ(groupOf(7), 0);
    EXPECT_EQ(groupOf(9), 1);
    tell(MessageID::CrCG, words({0, 0}));
    EXPECT_EQ(keyset().FramoraGroupCount(), 2u) << "an empty list makes no group";

    tell(MessageID::DlCG, words({0}));
    EXPECT_EQ(keyset().FramoraGroupCount(), 1u);
    EXPECT_EQ(groupOf(9), 0) << "the later group moves down";
    EXPECT_EQ(groupOf(5), QNL_Driver_FramoraLCDButtonControl::kNoGroup);

    tell(MessageID::CrCG, words({2, 0, 5, 7})); // group 1
    // Here the second word is the group number. The list replaces the members: 5 drops out, 7
    // stays and 8 joins.
    tell(MessageID::UpCG, words({2, 1, 7, 8}));
    EXPECT_EQ(groupOf(5), QNL_Driver_FramoraLCDButtonControl::kNoGroup);
    EXPECT_EQ(groupOf(7), 1);
    EXPECT_EQ(groupOf(8), 1);
    EXPECT_EQ(keyset().FramoraGroupAt(1)->Size(), 2u);

    // Button 7 is in group 1 and 9 in group 0, and both leave whichever group they are in. Group 1
    // keeps only button 8.
    tell(MessageID::RfCG, words({2, 0, 7, 9}));
    EXPECT_EQ(groupOf(7), QNL_Driver_FramoraLCDButtonControl::kNoGroup);
    EXPECT_EQ(groupOf(9), QNL_Driver_FramoraLCDButtonControl::kNoGroup);
    EXPECT_EQ(keyset().FramoraGroupAt(1)->Size(), 1u);

    tell(MessageID::UpCG, words({1, 9, 5})); // no group 9
    // The count promises three buttons but only one follows. The whole message is ignored, so
    // button 5 does not join either.
    tell(MessageID::CrCG, words({3, 0, 5})); // short payload
    EXPECT_EQ(groupOf(5), QNL_Driver_FramoraLCDButtonControl::kNoGroup);
}

TEST_F(FramoraPanelTest, AButtonJoinsOneGroupAtATimeAndFollowsDeletions)
{
    QNL_Driver_FramoraLCDButtonControl& b = button(3);
    b.SetButtonGroup(4);
    EXPECT_EQ(keyset().FramoraGroupCount(), 5u) << "groups up to 4 are made, empty ones before it";
    // Joining the same group again must not enter the button twice, or the size would become 2.
    b.SetButtonGroup(4);
    EXPECT_EQ(keyset().FramoraGroupAt(4)->Size(), 1u);
    b.SetButtonGroup(-1);
    EXPECT_EQ(keyset().FramoraGroupAt(4)->Size(), 0u);
    EXPECT_EQ(b.GetButtonGroup(), QNL_Driver_FramoraLCDButtonControl::kNoGroup);

    // Columns: the button's group, the deleted group, its group afterwards.
    const int cases[][3] = {{3, 1, 2}, {0, 1, 0}, {1, 1, -1}, {-1, 0, -1}};
    // Deleting group 1 turns group 3 into 2 and leaves group 0 as it is, while members of group 1
    // end up in none. A button without a group must stay at -1 and not be counted down.
    for (const auto& [before, deleted, after] : cases) {
        b.SetButtonGroup(before);
        b.AGroupWasDeleted(deleted);
        EXPECT_EQ(b.GetButtonGroup(), after) << before << " after deleting " << deleted;
        b.RemoveFromButtonGroup();
    }
}

TEST_F(FramoraPanelTest, GroupNumbersRunFrom0To399)
{
    // Columns: the archived group, the group the button joins.
    const int cases[][2] = {{399, 399}, {400, -1}, {-7, -1}, {-1, -1}};
    // Joining group 399 makes all groups from 0 to 399, which is the full number of 400 that the
    // checks after the loop rely on.
    for (const auto& [stored, joined] : cases) {
        QNL_Driver_FramoraLCDButtonControl b(dictionaryOf({{"QNLType", Plist::integer(13)},
                                                           {"QNLFRButtonGroup", Plist::integer(stored)}}),
                                             &model(), &keyset(), nullptr, kPanelButtonGroup, 0, true);
        EXPECT_EQ(b.GetButtonGroup(), joined) << stored;
        // The button lives only for one pass of the loop, so it leaves its group before it is
        // destroyed. The emptied groups stay.
        b.RemoveFromButtonGroup();
    }
    EXPECT_EQ(keyset().FramoraGroupCount(), 400u);
    tell(MessageID::CrCG, words({1, 0, 5}));
    EXPECT_EQ(groupOf(5), QNL_Driver_FramoraLCDButtonControl::kNoGroup) << "no group 400";
    button(5).SetButtonGroup(400);
    EXPECT_EQ(groupOf(5), QNL_Driver_FramoraLCDButtonControl::kNoGroup);
}

TEST_F(FramoraPanelTest, PressingAButtonOfAGroupTurnsTheLitOneOff)
{
    tell(MessageID::CrCG, words({2, 0, 5, 7}));
    for (unsigned index : {5u, 7u}) {
        // With the latch set, a press and release toggles the button, so it stays lit after the
        // release and there is something for the other button to turn off.
        processor->UpdateControlLatch(true, 0, 0, kPanelButtonGroup, index);
        record(button(index));
    }
    const auto press = [&](unsigned index) {
        button(index).Execute(1, 0, nullptr);
        button(index).Execute(0, 0, nullptr);
    };
    press(5);
    // The calls from lighting 5 are dropped, so the list below holds only what pressing 7 caused.
    calls.clear();
    press(7);
    EXPECT_EQ(calls, std::vector<ActionCall>({{0, 0, false}, {0, 1, false}})) << "5 goes off, then 7 on";
    EXPECT_EQ(button(5).Value(), 0);
    EXPECT_EQ(button(7).Value(), 1);
    calls.clear();
    press(7);
    EXPECT_EQ(calls, std::vector<ActionCall>({{0, 0, false}})) << "7 again leaves 5 alone";
    EXPECT_EQ(button(5).Value(), 0);
}

} // namespace
