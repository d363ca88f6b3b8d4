#include "driver/actions/QNL_TrackballInterval.h"

#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"

#include <array>
#include <cmath>

namespace {

constexpr int kLastEntry = 100;

// Entry s: 1/60 + (1/3 - 1/60) * ((100 - s) / 100)^2 seconds.
constexpr std::array<double, kLastEntry + 1> makeIntervals()
{
    std::array<double, kLastEntry + 1> table {};
    for (int s = 0; s <= kLastEntry; ++s) {
        const double f = double(kLastEntry - s) / kLastEntry;
        table[s] = 1.0 / 60 + (1.0 / 3 - 1.0 / 60) * f * f;
    }
    return table;
}

constexpr auto kIntervals = makeIntervals();

} // namespace

double QNL_TrackballIntervalForSensitivity(float sensitivity)
{
    if (!(sensitivity > 0)) // NaN as well
        return kIntervals[0];
    if (sensitivity >= kLastEntry)
        return kIntervals[kLastEntry];
    return kIntervals[static_cast<int>(sensitivity)];
}

double QNL_TrackballIntervalForControl(const QNL_DriverControl* control)
{
    const QNL_DriverKeyset* keyset = control ? control->Keyset() : nullptr;
    return QNL_TrackballIntervalForSensitivity(keyset ? keyset->GetTrackballSensitivity() : 8.0f);
}
