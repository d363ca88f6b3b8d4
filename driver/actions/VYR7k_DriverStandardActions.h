// VYR7k_DriverStandardActions: the action factory of this surface. It
// builds the surface's own classes (the button-panel LCD displays, the
// button built-in procedures, the special actions of the R and B buttons,
// the encoder built-in procedures) and hands every other code to the base.
//
// The I/O processor makes the one instance, which registers itself as
// QNL_DriverStandardActions::ActionCreator() for as long as it lives.
#pragma once

#include "driver/actions/QNL_DriverStandardActions.h"

class VYR7k_DriverStandardActions final : public QNL_DriverStandardActions {
public:
    VYR7k_DriverStandardActions();

    QNL_DriverActionClass ClassForArchive(const platform::PlistDictionary& dictionary,
                                          const QNL_DriverControl* control) const override;
};
