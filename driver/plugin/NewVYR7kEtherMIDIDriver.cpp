// The plug-in's one export: the MIDI server calls it with the MIDI driver
// type and gets the driver object's interface; any other type makes nothing.
#include "driver/core/VYR7kEtherMIDIDriver.h"

#include <string_view>

extern "C" __attribute__((visibility("default"))) void* NewVYR7kEtherMIDIDriver(void* /*allocator*/,
                                                                                 const char* requestedType)
{
    if (requestedType == nullptr || platform::midi::kMidiDriverTypeId != std::string_view(requestedType))
        return nullptr;
    return (new VYR7kEtherMIDIDriver)->self();
}
