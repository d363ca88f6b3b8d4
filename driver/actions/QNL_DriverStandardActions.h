// QNL_DriverStandardActions: the action factory, the one place where the
// action type code of an archived action dictionary ("QNLActnType") is
// mapped to a driver class.
//
// CreateActionFromArchive(dictionary, control) decides the class
// (ClassForArchive) and builds it from the dictionary and the control; null
// means the control gets no action (no code, a code no table lists, 7 "no
// action", 9 "no display function", or a class that is not built). The
// surface model's factory (VYR7k_DriverStandardActions) handles its own
// codes and hands every other one to this base. The I/O processor makes and
// owns the one model factory; ActionCreator() answers it while it lives.
//
// Every control construction and every action update from the editor goes
// through ActionCreator(). Driver run-loop thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class PlistDictionary;
}
class QNL_DriverAction;
class QNL_DriverControl;

// The action classes the factories build, one per class of their tables.
enum class QNL_DriverActionClass {
    None,
    ButtonKeySequence,
    ButtonMouse,
    ButtonMIDI,
    ButtonSpecial,
    ButtonEmulation,
    EncoderBuiltInProcedural,
    EncoderKeySequence,
    EncoderMouse,
    EncoderMIDI,
    EncoderSpecial,
    EncoderEmulation,
    FourWayBuiltInProcedural,
    FourWayKeySequence,
    FourWayMouse,
    FourWayMIDI,
    FourWaySpecial,
    ShuttleBuiltInProcedural,
    ShuttleKeySequence,
    ShuttleMouse,
    ShuttleMIDI,
    ShuttleSpecial,
    JogKeySequence,
    JogMouse,
    JogMIDI,
    JogSpecial,
    JogEmulation,
    FaderEmulation,
    LCDTextDisplay,
    LCDEncoderNameDisplay,
    LCDEmulationDisplay,
    BuiltInLCDDisplay,
    TimecodeEmulationDisplay,
    BuiltInTimecodeDisplay,
    LCDButtonDisplayText,
    SpanloDisplayEncoderName,
    SpanloLCDButtonDisplayText,
    // The surface model's own classes.
    FramoraLCDButtonDisplayText,
    FramoraLCDButtonDisplayIcon,
    VYR7kFramoraLCDDisplayButtonName,
    VYR7kButtonBuiltInProcedural,
    VYR7kRBButtonSpecial,
    VYR7kEncoderBuiltInProcedural,
};

class QNL_DriverStandardActions {
public:
    QNL_DriverStandardActions() = default;
    virtual ~QNL_DriverStandardActions();
    QNL_DriverStandardActions(const QNL_DriverStandardActions&) = delete;
    QNL_DriverStandardActions& operator=(const QNL_DriverStandardActions&) = delete;

    // The model factory, null while none exists.
    static QNL_DriverStandardActions* ActionCreator();

    // A new action of the class the dictionary names, owned by the caller,
    // or null.
    virtual std::unique_ptr<QNL_DriverAction> CreateActionFromArchive(const platform::PlistDictionary& dictionary,
                                                                     QNL_DriverControl* control);
    // The class CreateActionFromArchive builds for the dictionary.
    virtual QNL_DriverActionClass ClassForArchive(const platform::PlistDictionary& dictionary,
                                                  const QNL_DriverControl* control) const;

    // The ActionType() that instances of the class report: the class's code
    // in the tables, except that the built-in procedures of a button report
    // 0x108 and those of an encoder, 4-way control and shuttle 0x208, the
    // timecode emulation display 0x100003 and the model's button-name
    // display 0x100006. 0 for None.
    static std::uint32_t ActionTypeOfClass(QNL_DriverActionClass actionClass);

protected:
    // Registers the model factory as ActionCreator().
    static void setActionCreator(QNL_DriverStandardActions* factory);
    // "QNLActnType" as a 32-bit signed integer, empty when missing or not a
    // number.
    static std::optional<std::int32_t> actionTypeCode(const platform::PlistDictionary& dictionary);
    // "Mode", read the same way.
    static std::optional<std::int32_t> mode(const platform::PlistDictionary& dictionary);

private:
    static std::unique_ptr<QNL_DriverAction> createActionOfClass(QNL_DriverActionClass actionClass,
                                                                 const platform::PlistDictionary& dictionary,
                                                                 QNL_DriverControl* control);
};
