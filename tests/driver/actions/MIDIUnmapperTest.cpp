// Responders and the keyset unmapper: host MIDI becomes surface feedback.
#include "driver/actions/QNL_Driver_MIDIResponder.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Recognises one host template and answers `answer` with the value in its
// last byte; `claimedLength` is what it reports as the room it needs.
class TemplateResponder final : public QNL_Driver_MIDIResponder {
public:
    // Bound to a control, so the layer of that control decides whether it answers. The claimed
    // length starts out equal to the real answer size.
    TemplateResponder(QNL_DriverControl* control, Bytes templ, Bytes answer)
        : QNL_Driver_MIDIResponder(control), templ_(std::move(templ)), answer_(std::move(answer))
    {
        claimedLength = static_cast<std::uint32_t>(answer_.size());
    }
    // Bound to the keyset alone, so no layer gates its answers.
    TemplateResponder(QNL_DriverKeyset* keyset, Bytes templ, Bytes answer)
        : QNL_Driver_MIDIResponder(keyset), templ_(std::move(templ)), answer_(std::move(answer))
    {
        claimedLength = static_cast<std::uint32_t>(answer_.size());
    }

    // Reads the first template byte, so the template must not be empty.
    std::vector<std::uint8_t> StatusBytes() const override { return { templ_[0] }; }
    std::uint32_t UnmappedMessageLength() const override { return claimedLength; }
    std::uint32_t UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out) override
    {
        // Refuses before writing anything, so a responder that claimed too little returns 0
        // instead of running past the output.
        if (answer_.size() > out.size())
            return 0;
        std::copy(answer_.begin(), answer_.end(), out.begin());
        // The last byte of the answer is only a place for the value: with { 0x90, 0x21, 0x00 } and
        // 0x45 the output is 90 21 45. The answer therefore needs at least one byte.
        out[answer_.size() - 1] = value;
        return static_cast<std::uint32_t>(answer_.size());
    }
    // Writes the whole template without checking the size, so the caller must give room for it.
    std::uint32_t MappedMessage(std::span<std::uint8_t> out) override
    {
        std::copy(templ_.begin(), templ_.end(), out.begin());
        return static_cast<std::uint32_t>(templ_.size());
    }

    // Public and changeable so that a test can make the claim differ from the bytes really
    // written.
    std::uint32_t claimedLength = 0;

private:
    Bytes templ_;
    Bytes answer_;
};

// Holds the keyset whose unmapper is tested and the controls that point to it. The controls are
// declared after the keyset and so are destroyed before it.
class MIDIUnmapperTest : public ::testing::Test {
protected:
    // The answer to a host message with `room` bytes of output.
    Bytes unmap(const Bytes& message, std::size_t room = 64)
    {
        // The unmapper is given only the first part of the buffer. With a room of 16 it sees 16
        // bytes of 24, and the other 8 must still hold 0xEE afterwards.
        Bytes out(room + 8, 0xEE); // guard bytes past the room
        const std::uint32_t n = keyset.Unmapper()->UnmapMessage(message, std::span(out).first(room));
        EXPECT_TRUE(std::all_of(out.begin() + room, out.end(), [](auto b) { return b == 0xEE; }))
            << "nothing is written past the room";
        out.resize(n);
        return out;
    }
    // Makes a control on the given layer and a registered responder for it. The fixture keeps the
    // control, but the caller must keep the returned responder, since destroying it ends the
    // registration. The order of these calls is the order in which the responders answer.
    std::unique_ptr<TemplateResponder> respond(unsigned layer, Bytes templ, Bytes answer)
    {
        controls_.push_back(std::make_unique<tests::FakeControl>(&keyset, layer));
        auto r = std::make_unique<TemplateResponder>(controls_.back().get(), std::move(templ), std::move(answer));
        r->SetRespondsToMIDI(true);
        return r;
    }

    // Carries the application identifier that the channel folding test compares with.
    tests::FakeKeyset keyset { "com.example.folding-host" };

private:
    std::vector<std::unique_ptr<tests::FakeControl>> controls_;
};

TEST_F(MIDIUnmapperTest, RegisteredResponderMapsHostMessageToSurfaceBytes)
{
    // 0xF1 in the template is the placeholder: whatever the host sends there becomes the value,
    // while the other bytes must be equal.
    auto lamp = respond(0, { 0xB0, 0x10, 0xF1 }, { 0x90, 0x21, 0x00 });
    EXPECT_EQ(unmap({ 0xB0, 0x10, 0x45 }), (Bytes { 0x90, 0x21, 0x45 }));
    EXPECT_EQ(unmap({ 0xB0, 0x10, 0xF1 }), (Bytes { 0x90, 0x21, 0x00 })) << "a placeholder byte that equals gives 0";
    EXPECT_TRUE(unmap({ 0xB0, 0x11, 0x45 }).empty()) << "another controller does not match";
    EXPECT_TRUE(unmap({ 0xB0, 0x10 }).empty()) << "another length does not match";
    EXPECT_TRUE(unmap({ 0x90, 0x10, 0x45 }).empty()) << "no responder for this status";
    EXPECT_TRUE(unmap({ 0x10, 0x45 }).empty()) << "no status byte";
    EXPECT_TRUE(unmap({}).empty());
    // The responder still exists here, so the missing answer comes from the registration alone.
    lamp->SetRespondsToMIDI(false);
    EXPECT_TRUE(unmap({ 0xB0, 0x10, 0x45 }).empty()) << "unregistered";
}

TEST_F(MIDIUnmapperTest, RespondersOfOneMessageAnswerInRegistrationOrder)
{
    // The variable names run against the order of creation: this one is registered first, so its
    // 0x92 answer comes first.
    auto second = respond(0, { 0xB0, 0x10, 0xF1 }, { 0x92, 0x00 });
    auto first = respond(0, { 0xB0, 0x10, 0xF1 }, { 0x91, 0x00 });
    EXPECT_EQ(unmap({ 0xB0, 0x10, 0x7F }), (Bytes { 0x92, 0x7F, 0x91, 0x7F }));
}

TEST_F(MIDIUnmapperTest, ResponderOnALayerThatIsNotSelectedWritesNothing)
{
    auto onLayer2 = respond(2, { 0xB0, 0x10, 0xF1 }, { 0x90, 0x00 });
    TemplateResponder keysetLevel(&keyset, { 0xB0, 0x10, 0xF1 }, { 0x95, 0x00 });
    keysetLevel.SetRespondsToMIDI(true);
    EXPECT_EQ(unmap({ 0xB0, 0x10, 0x01 }), (Bytes { 0x95, 0x01 })) << "a responder without a control has no gate";
    // Now both gates are open, and the answers follow registration order, with the control on
    // layer 2 first.
    keyset.SetSelectedLayerIndex(2);
    EXPECT_EQ(unmap({ 0xB0, 0x10, 0x01 }), (Bytes { 0x90, 0x01, 0x95, 0x01 }));
}

TEST_F(MIDIUnmapperTest, WalkStopsAtTheFirstAnswerThatDoesNotFit)
{
    struct Case {
        const char* rule;
        std::uint32_t claimed; // what the 12-byte responder says it needs
    } const cases[] = {
        { "an answer longer than the room left ends the walk", 12 },
        { "an answer is appended only when it fits, whatever its responder claims", 2 },
    };
    // The three responders live for one pass only. Their destruction unregisters them, so the
    // second case starts with empty lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        auto small = respond(0, { 0xB0, 0x10, 0xF1 }, Bytes(6, 0x90));
        auto big = respond(0, { 0xB0, 0x10, 0xF1 }, Bytes(12, 0x91));
        // Its 2 bytes would fit into the 10 that remain, so their absence shows that the walk ends
        // at the big answer and does not skip over it.
        auto after = respond(0, { 0xB0, 0x10, 0xF1 }, { 0x92, 0x00 });
        // With a claim of 2 the claim alone would let the answer through, so only its real size of
        // 12 can stop it.
        big->claimedLength = c.claimed;
        EXPECT_EQ(unmap({ 0xB0, 0x10, 0x05 }, 16), (Bytes { 0x90, 0x90, 0x90, 0x90, 0x90, 0x05 }))
            << "10 bytes remain for the 12-byte answer";
        // The false claim of 2 does no harm when there is room: all 12 bytes are kept.
        EXPECT_EQ(unmap({ 0xB0, 0x10, 0x05 }, 64).size(), 6u + 12u + 2u) << "with room all three answer";
    }
}

// Answers like a template responder, running `during` once (a change to
// the unmapper's lists made from inside the walk).
class ChangingResponder final : public QNL_Driver_MIDIResponder {
public:
    // Bound to the keyset, so no layer selection interferes with the order of the walk.
    ChangingResponder(QNL_DriverKeyset* keyset, std::uint8_t answer) : QNL_Driver_MIDIResponder(keyset), answer_(answer)
    {
    }
    std::vector<std::uint8_t> StatusBytes() const override { return { 0xB0 }; }
    std::uint32_t UnmappedMessageLength() const override { return 2; }
    std::uint32_t UnmappedMessage(std::uint8_t value, std::span<std::uint8_t> out) override
    {
        // Both bytes are written before the lists change, so the answer counts even when the
        // responder removes itself. The output must have room for 2 bytes; it is not checked here.
        out[0] = answer_;
        out[1] = value;
        // The exchange empties the member before the call, so the change happens once however many
        // messages follow. The function runs from a local variable and no longer depends on the
        // member.
        if (auto change = std::exchange(during, nullptr))
            change();
        return 2;
    }
    std::uint32_t MappedMessage(std::span<std::uint8_t> out) override
    {
        // The template is the same for each responder of this class, so one host message reaches
        // all that are registered.
        const std::uint8_t templ[] = { 0xB0, 0x10, 0xF1 };
        std::copy(std::begin(templ), std::end(templ), out.begin());
        return 3;
    }

    std::function<void()> during;

private:
    std::uint8_t answer_;
};

TEST_F(MIDIUnmapperTest, EveryResponderPresentAtTheStartAndNotRemovedAnswersOnce)
{
    // Three responders A, B and D answer A1, B2 and D3 (the value is theirs);
    // A changes the lists while it answers.
    enum class Change { ALeaves, BLeaves, LateJoins, AllLeave };
    struct Case {
        const char* rule;
        Change change; // what A does while it answers
        Bytes answer;
    } const cases[] = {
        { "A leaving does not cost B its turn", Change::ALeaves, { 0xA1, 0x01, 0xB2, 0x01, 0xD3, 0x01 } },
        { "B removed before its turn does not answer", Change::BLeaves, { 0xA1, 0x01, 0xD3, 0x01 } },
        { "a responder added during the walk waits for the next message", Change::LateJoins,
          { 0xA1, 0x01, 0xB2, 0x01, 0xD3, 0x01 } },
        { "all removed: the walk ends", Change::AllLeave, { 0xA1, 0x01 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // The late one is created here but stays unregistered until the change asks for it. The
        // others register in the order a, b, d.
        ChangingResponder a(&keyset, 0xA1), b(&keyset, 0xB2), d(&keyset, 0xD3), late(&keyset, 0xE4);
        for (auto* r : { &a, &b, &d })
            r->SetRespondsToMIDI(true);
        // The lambda refers to the responders of this pass, which outlive the call to unmap below.
        a.during = [&, change = c.change] {
            switch (change) {
            case Change::ALeaves: a.SetRespondsToMIDI(false); break;
            // B is the entry right after the one now answering, so a walk that had already picked
            // its next responder would still call it.
            case Change::BLeaves: b.SetRespondsToMIDI(false); break;
            case Change::LateJoins: late.SetRespondsToMIDI(true); break;
            // Empties the lists while the unmapper is still going through them.
            case Change::AllLeave: keyset.Unmapper()->RemoveAllResponders(); break;
            }
        };
        EXPECT_EQ(unmap({ 0xB0, 0x10, 0x01 }), c.answer);
        // Clears what this case left registered, so the next one starts from empty lists.
        keyset.Unmapper()->RemoveAllResponders();
    }
}

TEST_F(MIDIUnmapperTest, ChannelsFoldOnlyForTheNamedApplication)
{
    // The template is for status 0xB0, channel 1. Status 0xB4 differs only in the low half, which
    // holds the channel, so it matches only once channels are folded together.
    auto lamp = respond(0, { 0xB0, 0x10, 0xF1 }, { 0x90, 0x00 });
    EXPECT_TRUE(unmap({ 0xB4, 0x10, 0x20 }).empty()) << "no application folds by default";

    // The identifier is set on the class and not on one unmapper. A failed comparison must not be
    // final, because the next step expects folding to start after the right name is set.
    QNL_Driver_MIDIUnampper::SetChannelFoldingBundleID("com.example.other-host");
    EXPECT_TRUE(unmap({ 0xB4, 0x10, 0x20 }).empty()) << "another application's keyset does not fold";

    QNL_Driver_MIDIUnampper::SetChannelFoldingBundleID("com.example.folding-host");
    EXPECT_EQ(unmap({ 0xB4, 0x10, 0x20 }), (Bytes { 0x90, 0x20 })) << "channel 5 matches as channel 1";
    EXPECT_TRUE(keyset.Unmapper()->ChannelFolding());

    // Clears the shared identifier again, and shows that this unmapper keeps the match it has
    // already found.
    QNL_Driver_MIDIUnampper::SetChannelFoldingBundleID({});
    EXPECT_EQ(unmap({ 0xBF, 0x10, 0x21 }), (Bytes { 0x90, 0x21 })) << "once found, folding stays on";
}

TEST_F(MIDIUnmapperTest, EmptyFoldingIdentifierNeverMatchesAKeysetWithoutOne)
{
    tests::FakeKeyset anonymous;
    tests::FakeControl control(&anonymous, 0);
    TemplateResponder lamp(&control, { 0xB0, 0x10, 0xF1 }, { 0x90, 0x00 });
    lamp.SetRespondsToMIDI(true);
    Bytes out(8);
    // Folding would turn 0xB3 into 0xB0 and give a 2-byte answer, so 0 means that two missing
    // identifiers do not count as equal.
    EXPECT_EQ(anonymous.Unmapper()->UnmapMessage(Bytes { 0xB3, 0x10, 0x01 }, out), 0u);
}

TEST_F(MIDIUnmapperTest, ResponderMovingToAnotherKeysetLeavesTheOldUnmapper)
{
    auto lamp = respond(0, { 0xB0, 0x10, 0xF1 }, { 0x90, 0x00 });
    tests::FakeKeyset other;
    tests::FakeControl otherControl(&other, 0);
    // The registration moves along with the control; nothing asks the responder to register again.
    lamp->SetControl(&otherControl);
    EXPECT_TRUE(unmap({ 0xB0, 0x10, 0x01 }).empty()) << "gone from the old keyset";
    EXPECT_EQ(other.Unmapper()->RespondersForStatus(0xB0).size(), 1u) << "registered with the new one";
    // Has to come before the end of the test: the other keyset and its control are declared after
    // the responder and would otherwise be destroyed before it.
    lamp.reset();
    EXPECT_TRUE(other.Unmapper()->RespondersForStatus(0xB0).empty()) << "a destroyed responder unregisters";
}

TEST(MIDIResponderRegistration, NothingHappensWithoutAKeyset)
{
    // The cast chooses the constructor that takes a control; a plain nullptr would fit both.
    TemplateResponder orphan(static_cast<QNL_DriverControl*>(nullptr), { 0xB0, 0x10, 0xF1 }, { 0x90, 0x00 });
    orphan.SetRespondsToMIDI(true);
    EXPECT_FALSE(orphan.RespondsToMIDI());
}

TEST(MIDIResponderTemplate, PlaceholderTakesTheValue)
{
    using T = QNL_Driver_MIDIResponder;
    // Bytes 0 and 2 are fixed and must be equal; bytes 1 and 3 are placeholders.
    const Bytes templ { 0xB0, 0xF1, 0x10, 0xF1 };
    // Columns: host message, matched value (-1: no match).
    struct Case {
        Bytes message;
        // An int, so that -1 for no match stays distinct from a matched value of 0.
        int value;
    } const cases[] = {
        { { 0xB0, 0x01, 0x10, 0x02 }, 0x02 }, // the last placeholder that differs
        { { 0xB0, 0x01, 0x10, 0xF1 }, 0x01 },
        { { 0xB0, 0xF1, 0x10, 0xF1 }, 0x00 },
        { { 0xB0, 0x01, 0x11, 0x02 }, -1 },
        { { 0xB0, 0x01, 0x10 }, -1 },
    };
    for (const auto& c : cases) {
        // The result tests true for a match even when the value is 0. For B0 01 10 F1 the last
        // placeholder equals 0xF1 and is passed over, so the value is the 01 before it.
        auto v = T::MatchTemplate(c.message, templ);
        EXPECT_EQ(v ? int(*v) : -1, c.value);
    }
}

} // namespace
