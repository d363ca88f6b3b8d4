// QNL_DriverLayer: one of the four layers of a driver keyset. A layer holds
// the controls of its control groups and the displays of its display
// groups; lookups answer null for a group or index the layer does not hold.
#pragma once

class QNL_DriverControl;

class QNL_DriverLayer {
public:
    virtual ~QNL_DriverLayer() = default;

    // The layer's index, 0 to 3, in its keyset.
    virtual unsigned LayerIndex() const = 0;
    virtual QNL_DriverControl* ControlAt(unsigned group, unsigned control) = 0;
    virtual QNL_DriverControl* DisplayAt(unsigned group, unsigned display) = 0;
    // The layer stops driving the surface (another keyset is selected).
    virtual void Deactivate() {}
};
