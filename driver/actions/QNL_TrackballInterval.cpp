/*
 * Maps a sensitivity to a time interval through the 4-way control's table, going from control to
 * keyset to number.
 */
#include "driver/actions/QNL_TrackballInterval.h"

#include "driver/model/QNL_Driver4WayControl.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"

double QNL_TrackballIntervalForSensitivity(float sensitivity)
{
    if (!(sensitivity > 0)) // NaN as well
        return QNL_Driver4WayControl::TimeIntervalFromSensitivity(0);
    if (sensitivity >= QNL_Driver4WayControl::kMaxSensitivity)
        return QNL_Driver4WayControl::TimeIntervalFromSensitivity(QNL_Driver4WayControl::kMaxSensitivity);
    // Both ends are handled above, so the cast sees only values it can represent; 8.9 reads entry
    // 8.
    return QNL_Driver4WayControl::TimeIntervalFromSensitivity(static_cast<int>(sensitivity));
}

double QNL_TrackballIntervalForControl(const QNL_DriverControl* control)
{
    const QNL_DriverKeyset* keyset = control ? control->Keyset() : nullptr;
    // A null control and a control without a keyset both fall back to 8.
    return QNL_TrackballIntervalForSensitivity(keyset ? keyset->GetTrackballSensitivity() : 8.0f);
}
