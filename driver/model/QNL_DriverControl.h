// QNL_DriverControl: a control of a driver keyset layer, as its action sees
// it. The keyset model implements it; a control owns its action and tells it
// which control it belongs to (QNL_DriverAction::SetOwningControl).
#pragma once

class QNL_DriverKeyset;
class QNL_DriverLayer;

class QNL_DriverControl {
public:
    virtual ~QNL_DriverControl() = default;

    // The owning keyset and layer.
    virtual QNL_DriverKeyset* Keyset() const = 0;
    virtual QNL_DriverLayer* Layer() const = 0;
    // The control's group and index in the layout tables.
    virtual unsigned GroupIndex() const = 0;
    virtual unsigned ControlIndex() const = 0;
};
