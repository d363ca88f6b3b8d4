// Model archives as the driver reads them from the editor's preferences
// ("QNLModelData"): keysets with their four layers of controls, read with
// the console's control factory. The input is the property list, XML or
// binary.
//
// Rules: whatever the archive holds, every keyset has four layers of at
// least the console's 41 control groups, every control sits where it is
// found, and each keyset can be selected and left.
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverLayer.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "driver/model/VYR7k_DriverModelData.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzDriver.h"
#include "platform/plist/PlistIO.h"


namespace {

void checkLayer(QNL_DriverLayer& layer)
{
    FUZZ_CHECK(layer.ControlGroupCount() >= kVYR7kInitControlGroups);
    for (unsigned g = 0; g < layer.ControlGroupCount(); ++g)
        for (unsigned i = 0; i < layer.ControlsInGroup(g); ++i)
            if (const QNL_DriverControl* control = layer.ControlAt(g, i))
                FUZZ_CHECK(control->GroupIndex() == g && control->ControlIndex() == i && control->Layer() == &layer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The factories the layers use.
    static fuzz::FuzzDriver driver;
    const auto read = platform::plist::parse(std::span(data, size));
    if (!read || !read->asDictionary())
        return 0;
    VYR7k_DriverModelData model(*read->asDictionary());
    for (std::uint32_t k = 0; k < model.NumKeysets(); ++k) {
        QNL_DriverKeyset& keyset = *model.KeysetAt(k);
        for (unsigned l = 0; l < keyset.LayerCount(); ++l) {
            FUZZ_CHECK(keyset.LayerAt(l) != nullptr);
            checkLayer(*keyset.LayerAt(l));
        }
        model.SetSelectedKeysetIndex(k);
    }
    return 0;
}
