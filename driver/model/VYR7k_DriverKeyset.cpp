#include "driver/model/VYR7k_DriverKeyset.h"

#include "driver/core/VYR7100Protocol.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/VYR7100Codec.h"
#include "driver/model/VYR7k_DriverLayer.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>

namespace {

// Other switches 0x20 to 0x27 select the main unit's pages 0 to 7.
constexpr std::uint8_t kFirstPageSwitch = 0x20;
// F0 15 25 42 p s F7: lamp of other switch p on (s = 1) or off.
constexpr std::uint8_t kMiscSwitchLampCommand = 0x42;
constexpr std::size_t kLampMessageLength = 7;
// The three trackballs of the colour-grading unit, whose rings the keyset
// shows on activation.
constexpr std::uint32_t kTrackballGroup = 11;
constexpr unsigned kMainTrackballs = 3;

} // namespace

VYR7k_DriverKeyset::VYR7k_DriverKeyset(QNL_DriverModelData* model) : QNL_DriverKeyset(model)
{
    CreateLayers();
}

VYR7k_DriverKeyset::VYR7k_DriverKeyset(QNL_DriverModelData* model, const platform::PlistDictionary& archive)
    : QNL_DriverKeyset(model, archive)
{
    // A flag tests its whole value, whatever width it was written with.
    if (const auto reversed = archive.number<std::int64_t>(archive_keys::keyset::kReverseRBButtons))
        rbReversed_ = *reversed != 0;
    if (const platform::PlistArray* layers = archive.array(archive_keys::keyset::kLayers))
        CreateLayersFromArchive(*layers);
    else
        CreateLayers();
}

VYR7k_DriverKeyset::~VYR7k_DriverKeyset() = default;

void VYR7k_DriverKeyset::CreateLayers()
{
    for (unsigned i = 0; i < kLayerCount; ++i)
        layers_[i] = std::make_unique<VYR7k_DriverLayer>(Model(), this, i);
}

void VYR7k_DriverKeyset::CreateLayersFromArchive(const platform::PlistArray& layers)
{
    const bool complete = layers.size() == kLayerCount
        && std::ranges::all_of(layers, [](const platform::Plist& layer) { return layer.asDictionary() != nullptr; });
    if (!complete) {
        CreateLayers();
        return;
    }
    for (unsigned i = 0; i < kLayerCount; ++i)
        layers_[i] = std::make_unique<VYR7k_DriverLayer>(Model(), this, *layers[i].asDictionary(), i);
}

void VYR7k_DriverKeyset::Activate()
{
    QNL_DriverKeyset::Activate();
    UpdateTrackballs();
}

void VYR7k_DriverKeyset::UpdateTrackballs()
{
    for (unsigned trackball = 0; trackball < kMainTrackballs; ++trackball)
        if (QNL_DriverControl* control = ControlAt(kTrackballGroup, trackball))
            control->Display();
}

void VYR7k_DriverKeyset::SetCurrentMainUnitPage(std::uint32_t page)
{
    if (page < kMainUnitPages)
        mainUnitPage_ = page;
}

void VYR7k_DriverKeyset::CheckForExternalMainUnitPageChange(std::span<const std::uint8_t> message)
{
    std::optional<std::uint8_t> pageSwitch;
    if (message.size() == 3 && std::equal(kMiscSwitchCtlrMsgHeader.begin(), kMiscSwitchCtlrMsgHeader.end(), message.begin()))
        pageSwitch = message[2];
    else if (message.size() == kLampMessageLength
             && std::equal(kVYR7kSysexHeader.begin(), kVYR7kSysexHeader.end(), message.begin())
             && message[3] == kMiscSwitchLampCommand && message[5] == 1)
        pageSwitch = message[4];
    if (pageSwitch && *pageSwitch >= kFirstPageSwitch && *pageSwitch < kFirstPageSwitch + kMainUnitPages)
        SetCurrentMainUnitPage(*pageSwitch - kFirstPageSwitch);
}
