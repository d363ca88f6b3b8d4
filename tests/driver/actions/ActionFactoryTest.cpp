// The action factories: which class an archived action dictionary names,
// and the action type each class reports.
#include "driver/actions/QNL_DriverAction.h"
#include "driver/actions/VYR7k_DriverStandardActions.h"
#include "platform/plist/Plist.h"
#include "tests/driver/actions/DriverTestDoubles.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using C = QNL_DriverActionClass;
using platform::Plist;
using platform::PlistDictionary;

// A key whose argument is absent is left out of the dictionary altogether. That keeps a missing
// key apart from a key that holds the wrong kind of value, and the table tests both.
PlistDictionary archive(std::optional<Plist> type, std::optional<Plist> mode = std::nullopt)
{
    PlistDictionary d;
    if (type)
        d.set("QNLActnType", *type);
    if (mode)
        d.set("Mode", *mode);
    return d;
}

// An archive with a type and no Mode key, which matters for 0x101: without a mode it names no
// class, whereas mode 0 names ButtonKeySequence.
PlistDictionary code(std::int64_t type)
{
    return archive(Plist::integer(type));
}

// One dictionary is put to both factories. The two expected classes differ where the surface's
// factory has a class of its own or accepts a code that the base factory turns down.
struct Case {
    const char* rule;
    PlistDictionary dictionary;
    unsigned group; // of the owning control
    C model;        // what the surface's factory builds
    C base;         // what the base factory builds
};

// 258 is 0x102, so the real 258.0 names ButtonKeySequence while the string "258" names nothing.
// For 0x101 the mode decides: 1 is known to the surface's factory alone, 0 gives a key sequence in
// both, and 2 gives one only in the surface's. For 0x105 the owner's group decides: 9 and 10 get
// the surface's class, 8 gets the common one.
const Case kCases[] = {
    { "no type", archive(std::nullopt), 0, C::None, C::None },
    { "a type that is not a number", archive(Plist::string("258")), 0, C::None, C::None },
    { "a real type converts", archive(Plist::real(258.0)), 0, C::ButtonKeySequence, C::ButtonKeySequence },
    { "no action", code(7), 0, C::None, C::None },
    { "no display function", code(9), 0, C::None, C::None },
    { "button built-in, mode 1", archive(Plist::integer(0x101), Plist::integer(1)), 0,
      C::VYR7kButtonBuiltInProcedural, C::None },
    { "button built-in, mode 0", archive(Plist::integer(0x101), Plist::integer(0)), 0, C::ButtonKeySequence,
      C::ButtonKeySequence },
    { "button built-in, mode 2", archive(Plist::integer(0x101), Plist::integer(2)), 0, C::ButtonKeySequence,
      C::None },
    { "button built-in without mode", code(0x101), 0, C::None, C::None },
    { "button built-in, mode not a number", archive(Plist::integer(0x101), Plist::string("1")), 0, C::None,
      C::None },
    { "button special on an R button", code(0x105), 9, C::VYR7kRBButtonSpecial, C::ButtonSpecial },
    { "button special on a B button", code(0x105), 10, C::VYR7kRBButtonSpecial, C::ButtonSpecial },
    { "button special elsewhere", code(0x105), 8, C::ButtonSpecial, C::ButtonSpecial },
    { "encoder built-in, mode not read", archive(Plist::integer(0x201), Plist::integer(1)), 0,
      C::VYR7kEncoderBuiltInProcedural, C::EncoderBuiltInProcedural },
    { "jog built-in has no class", code(0x501), 0, C::None, C::None },
    { "4-way emulation has no class", code(0x306), 0, C::None, C::None },
    { "shuttle emulation has no class", code(0x406), 0, C::None, C::None },
    { "button-name display has no class", code(0x100006), 0, C::None, C::None },
    { "display function 0x100009 has no class", code(0x100009), 0, C::None, C::None },
    { "panel button-name display", code(0x101100), 0, C::VYR7kFramoraLCDDisplayButtonName, C::None },
    { "panel button text", code(0x101001), 0, C::FramoraLCDButtonDisplayText, C::None },
    { "panel button icon", code(0x101007), 0, C::FramoraLCDButtonDisplayIcon, C::None },
    { "fader emulation", code(0x606), 0, C::FaderEmulation, C::FaderEmulation },
    { "timecode emulation display", code(0x100203), 0, C::TimecodeEmulationDisplay, C::TimecodeEmulationDisplay },
    { "negative code", code(-1), 0, C::None, C::None },
};

TEST(ActionFactory, ArchiveNamesTheClass)
{
    tests::FakeKeyset keyset;
    VYR7k_DriverStandardActions model;
    QNL_DriverStandardActions base;
    for (const Case& c : kCases) {
        // The group belongs to the control and not to the archive, so each case needs its own
        // control.
        tests::FakeControl control(&keyset, 0, c.group);
        EXPECT_EQ(model.ClassForArchive(c.dictionary, &control), c.model) << "surface factory: " << c.rule;
        EXPECT_EQ(base.ClassForArchive(c.dictionary, &control), c.base) << "base factory: " << c.rule;
    }
}

TEST(ActionFactory, ModelFactoryIsTheActionCreatorWhileItLives)
{
    // The creator is shared by the whole process. A factory that another test left alive would
    // show up here.
    EXPECT_EQ(QNL_DriverStandardActions::ActionCreator(), nullptr);
    {
        // The constructor registers the factory and the end of this scope takes it away again. The
        // pointer must not be kept beyond the factory's life.
        VYR7k_DriverStandardActions model;
        EXPECT_EQ(QNL_DriverStandardActions::ActionCreator(), &model);
        // A code without a class gives a null pointer, not an action of class None.
        EXPECT_EQ(model.CreateActionFromArchive(code(7), nullptr), nullptr) << "no action for 7";
    }
    EXPECT_EQ(QNL_DriverStandardActions::ActionCreator(), nullptr);
}

TEST(ActionFactory, ClassesReportTheirActionType)
{
    // Columns: class, ActionType().
    struct Row {
        // The type a class reports need not be the code it is archived under.
        // VYR7kButtonBuiltInProcedural is built from 0x101 and reports 0x108;
        // TimecodeEmulationDisplay is built from 0x100203 and reports 0x100003.
        C actionClass;
        std::uint32_t type;
    } const rows[] = {
        { C::None, 0 },
        { C::ButtonKeySequence, 0x102 },
        { C::EncoderSpecial, 0x205 },
        { C::EncoderEmulation, 0x206 },
        { C::LCDEncoderNameDisplay, 0x100002 },
        { C::LCDEmulationDisplay, 0x100003 },
        { C::TimecodeEmulationDisplay, 0x100003 },
        { C::VYR7kButtonBuiltInProcedural, 0x108 },
        { C::EncoderBuiltInProcedural, 0x208 },
        { C::VYR7kEncoderBuiltInProcedural, 0x208 },
        { C::FourWayBuiltInProcedural, 0x208 },
        { C::ShuttleBuiltInProcedural, 0x208 },
        { C::VYR7kFramoraLCDDisplayButtonName, 0x100006 },
        { C::VYR7kRBButtonSpecial, 0x105 },
        { C::FramoraLCDButtonDisplayIcon, 0x101007 },
        { C::SpanloLCDButtonDisplayText, 0x100601 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(QNL_DriverStandardActions::ActionTypeOfClass(r.actionClass), r.type)
            << "class " << static_cast<int>(r.actionClass);
}

TEST(ActionFactory, EveryClassHasAnActionTypeAndEveryBaseCodeRoundTrips)
{
    QNL_DriverStandardActions base;
    // Relies on the order of the enumeration, with these two as its ends. A class added after
    // VYR7kEncoderBuiltInProcedural is not checked until the upper bound is moved. None stays out
    // because it reports 0.
    for (int i = static_cast<int>(C::ButtonKeySequence); i <= static_cast<int>(C::VYR7kEncoderBuiltInProcedural);
         ++i) {
        const auto cls = static_cast<C>(i);
        const std::uint32_t type = QNL_DriverStandardActions::ActionTypeOfClass(cls);
        EXPECT_NE(type, 0u) << "class " << i << " reports a type";
    }
    // The base codes of the classes that report their own code build that class.
    for (std::uint32_t c : { 0x102u, 0x103u, 0x104u, 0x105u, 0x106u, 0x202u, 0x203u, 0x204u, 0x205u, 0x206u, 0x302u,
                             0x303u, 0x304u, 0x305u, 0x402u, 0x403u, 0x404u, 0x405u, 0x502u, 0x503u, 0x504u, 0x505u,
                             0x506u, 0x606u, 0x100001u, 0x100002u, 0x100003u, 0x100008u, 0x100208u, 0x100401u,
                             0x100402u, 0x100601u }) {
        // Goes from code to class and back to code. A code that names no class fails, because None
        // reports 0. Codes such as 0x201 are not in the list, since their class reports another
        // type. The base factory needs no owning control for any of these.
        const C cls = base.ClassForArchive(code(c), nullptr);
        EXPECT_EQ(QNL_DriverStandardActions::ActionTypeOfClass(cls), c) << std::hex << c;
    }
}

} // namespace
