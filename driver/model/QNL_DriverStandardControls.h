// QNL_DriverStandardControls: the control factory, the one place where a
// control type code is mapped to a driver control or display class, for a
// fresh control of an init record or for a control dictionary of the
// archive ("QNLType"). A code without a class gives null, and the layer
// keeps an empty position for it. The base knows the classes every surface
// shares; the surface model's factory (VYR7k_DriverStandardControls)
// handles its own codes first and hands every other one to the base.
//
// The I/O processor makes and owns the one model factory before the action
// factory and the model; ControlCreator() answers it while it lives.
// Objects made belong to the caller. Driver run-loop thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class PlistDictionary;
}
class QNL_DriverControl;
class QNL_DriverKeyset;
class QNL_DriverLayer;
class QNL_DriverModelData;

// Where a new control sits.
struct QNL_DriverControlPlace {
    QNL_DriverModelData* model;
    QNL_DriverKeyset* keyset;
    QNL_DriverLayer* layer;
    std::uint32_t group;
    std::uint32_t index;
};

// One row of a factory's table: how a type code's class is made.
struct QNL_DriverControlMaker {
    std::uint32_t type;
    std::unique_ptr<QNL_DriverControl> (*fresh)(std::uint32_t type, const char* name,
                                                const QNL_DriverControlPlace& place, bool respondsToMIDI);
    std::unique_ptr<QNL_DriverControl> (*archived)(const platform::PlistDictionary& archive,
                                                   const QNL_DriverControlPlace& place, bool respondsToMIDI);
};

// The row of a control class that has the two constructors of a control.
template <class Control>
constexpr QNL_DriverControlMaker QNL_DriverControlMakerOf(std::uint32_t type)
{
    return {
        type,
        [](std::uint32_t t, const char* name, const QNL_DriverControlPlace& p,
           bool respondsToMIDI) -> std::unique_ptr<QNL_DriverControl> {
            return std::make_unique<Control>(t, name, p.model, p.keyset, p.layer, p.group, p.index, respondsToMIDI);
        },
        [](const platform::PlistDictionary& archive, const QNL_DriverControlPlace& p,
           bool respondsToMIDI) -> std::unique_ptr<QNL_DriverControl> {
            return std::make_unique<Control>(archive, p.model, p.keyset, p.layer, p.group, p.index, respondsToMIDI);
        },
    };
}

// The row of a display class: displays take no lamp flag.
template <class Display>
constexpr QNL_DriverControlMaker QNL_DriverDisplayMakerOf(std::uint32_t type)
{
    return {
        type,
        [](std::uint32_t t, const char* name, const QNL_DriverControlPlace& p,
           bool) -> std::unique_ptr<QNL_DriverControl> {
            return std::make_unique<Display>(t, name, p.model, p.keyset, p.layer, p.group, p.index);
        },
        [](const platform::PlistDictionary& archive, const QNL_DriverControlPlace& p,
           bool) -> std::unique_ptr<QNL_DriverControl> {
            return std::make_unique<Display>(archive, p.model, p.keyset, p.layer, p.group, p.index);
        },
    };
}

// The row of the table with the type, or null.
template <std::size_t N>
const QNL_DriverControlMaker* QNL_DriverFindMaker(const QNL_DriverControlMaker (&table)[N], std::uint32_t type)
{
    for (const QNL_DriverControlMaker& maker : table)
        if (maker.type == type)
            return &maker;
    return nullptr;
}

class QNL_DriverStandardControls {
public:
    QNL_DriverStandardControls() = default;
    virtual ~QNL_DriverStandardControls();
    QNL_DriverStandardControls(const QNL_DriverStandardControls&) = delete;
    QNL_DriverStandardControls& operator=(const QNL_DriverStandardControls&) = delete;

    // The model factory, null while none exists.
    static QNL_DriverStandardControls* ControlCreator();

    virtual std::unique_ptr<QNL_DriverControl> CreateControlFromType(std::uint32_t type, const char* name,
                                                                     const QNL_DriverControlPlace& place,
                                                                     bool respondsToMIDI);
    // Null when "QNLType" is missing or not a number.
    virtual std::unique_ptr<QNL_DriverControl> CreateControlFromArchive(const platform::PlistDictionary& control,
                                                                        const QNL_DriverControlPlace& place,
                                                                        bool respondsToMIDI);
    virtual std::unique_ptr<QNL_DriverControl> CreateDisplayFromType(std::uint32_t type, const char* name,
                                                                     const QNL_DriverControlPlace& place);
    virtual std::unique_ptr<QNL_DriverControl> CreateDisplayFromArchive(const platform::PlistDictionary& display,
                                                                        const QNL_DriverControlPlace& place);

protected:
    // Registers the model factory as ControlCreator().
    static void setControlCreator(QNL_DriverStandardControls* factory);
    // "QNLType" as a 32-bit integer, empty when missing or not a number.
    static std::optional<std::uint32_t> archivedType(const platform::PlistDictionary& dictionary);
};
