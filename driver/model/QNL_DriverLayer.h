// QNL_DriverLayer: one of the four layers of a driver keyset, as the actions
// see it. The keyset model implements it; actions only ask for the layer's
// place in its keyset (feedback from host applications goes only to the
// controls of the selected layer).
#pragma once

class QNL_DriverLayer {
public:
    virtual ~QNL_DriverLayer() = default;

    // The layer's index, 0 to 3, in its keyset.
    virtual unsigned LayerIndex() const = 0;
};
