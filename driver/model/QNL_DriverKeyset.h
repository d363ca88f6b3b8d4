// QNL_DriverKeyset: a driver keyset, as the actions and their responders see
// it. The keyset model implements it; it owns its layers and its unmapper,
// and destroys the layers (and with them every control, action and
// responder) before the unmapper.
#pragma once

#include <string>

class QNL_Driver_MIDIUnampper;

class QNL_DriverKeyset {
public:
    virtual ~QNL_DriverKeyset() = default;

    // The bundle identifier of the keyset's application; may be empty.
    virtual const std::string& BundleID() const = 0;
    virtual unsigned SelectedLayerIndex() const = 0;
    // The keyset's unmapper, created with the keyset and deleted with it.
    virtual QNL_Driver_MIDIUnampper* Unmapper() = 0;
};
