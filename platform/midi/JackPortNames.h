// JackPortNames: which JACK ports the bridge offers for a MIDI setup, and
// under which names.
//
// Every entity of every device that is not private gets a JACK MIDI output
// port for each of its sources and an input port for each destination,
// named after device and entity: "VYR7k Ethernet VYR7k out" and
// "VYR7k Ethernet VYR7k in". A second endpoint of the same kind in one
// entity adds its number ("... out 2"); a name already given in the setup
// (two devices of one name) gets " 2", " 3" and so on, in setup order. The
// names depend only on the setup, so a host that stored its connections by
// name finds the same ports after a restart.
#pragma once

#include "platform/midi/MidiSetup.h"

#include <string>
#include <vector>

namespace platform::midi {

struct JackPortPlan {
    MidiEndpointRef endpoint = 0;
    bool isInput = false; // a JACK input port, for a destination; else an output port for a source
    std::string name;     // the port's short name, without the client's "VYR7k:"

    bool operator==(const JackPortPlan&) const = default;
};

std::vector<JackPortPlan> jackPortsForSetup(const MidiSetup& setup);

} // namespace platform::midi
