/*
 * Adds latching to the basic control: a press is turned into the opposite of the stored value
 * before the base class stores it and runs the action. The lamp is sent last because its message
 * is built from that stored value.
 */
#include "driver/model/QNL_DriverButtonControl.h"

#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

QNL_DriverButtonControl::QNL_DriverButtonControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                                 QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                                 unsigned index, bool respondsToMIDI)
    : QNL_DriverControl(type, name, model, keyset, layer, group, index, respondsToMIDI)
{
}

QNL_DriverButtonControl::QNL_DriverButtonControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                                 QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                                 unsigned index, bool respondsToMIDI)
    : QNL_DriverControl(archive, model, keyset, layer, group, index, respondsToMIDI)
{
    // A flag tests its whole value, whatever width it was written with.
    if (const auto latched = archive.number<std::int64_t>(archive_keys::control::kLatch))
        latched_ = *latched != 0;
}

void QNL_DriverButtonControl::Execute(int value, unsigned axis, QNL_MIDIMessage* message)
{
    if (latched_) {
        // A release must not reach the base Execute, which would store 0 and lose the latched
        // state. Starting from 0, press, release, press executes 1, nothing, 0.
        if (value == 0)
            return;
        value = Value() == 0 ? 1 : 0;
    }
    QNL_DriverControl::Execute(value, axis, message);
    Display();
}
