/*
 * Fills a console layer with controls and displays from the init tables or an archive, and holds
 * one group of each back from the base class's refresh.
 */
#include "driver/model/VYR7k_DriverLayer.h"

VYR7k_DriverLayer::VYR7k_DriverLayer(QNL_DriverModelData* model, QNL_DriverKeyset* keyset, unsigned layerIndex)
    : QNL_DriverLayer(model, keyset, layerIndex)
{
    // Called from this constructor because virtual calls made during base construction would not
    // reach this class's overrides.
    CreateControls();
    CreateDisplays();
}

VYR7k_DriverLayer::VYR7k_DriverLayer(QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                                     const platform::PlistDictionary& layer, unsigned layerIndex)
    : QNL_DriverLayer(model, keyset, layerIndex)
{
    CreateControlsFromArchive(layer);
    // Runs after the archived controls are in; displays get no such step here.
    CheckForMissingGroups();
    CreateDisplaysFromArchive(layer);
}

const QNL_DriverInitRecord* VYR7k_DriverLayer::ControlInitDataForGroup(std::uint32_t group) const
{
    return sVYR7kControlInitData(group);
}

const QNL_DriverInitRecord* VYR7k_DriverLayer::DisplayInitDataForGroup(std::uint32_t group) const
{
    return sVYR7kDisplayInitData(group);
}

void VYR7k_DriverLayer::UpdateDisplaysInGroup(std::uint32_t group)
{
    if (group != kFramoraDisplayGroup)
        QNL_DriverLayer::UpdateDisplaysInGroup(group);
}

void VYR7k_DriverLayer::UpdateControlsInGroup(std::uint32_t group)
{
    if (group != kFramoraButtonGroup)
        QNL_DriverLayer::UpdateControlsInGroup(group);
}
