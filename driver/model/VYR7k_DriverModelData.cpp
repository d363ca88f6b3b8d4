/*
 * Makes the model's keysets as this console's own class and passes messages and settings on to
 * them: messages to the selected keyset, settings to a keyset by index.
 */
#include "driver/model/VYR7k_DriverModelData.h"

#include "driver/model/VYR7k_DriverKeyset.h"

VYR7k_DriverModelData::VYR7k_DriverModelData()
{
    AddKeyset(std::make_unique<VYR7k_DriverKeyset>(this));
}

VYR7k_DriverModelData::VYR7k_DriverModelData(const platform::PlistDictionary& model)
{
    // In a base constructor the virtual CreateKeysetFromArchive() would not yet resolve to the
    // override below.
    CreateKeysetsFromArchive(model);
}

VYR7k_DriverModelData::~VYR7k_DriverModelData() = default;

std::unique_ptr<QNL_DriverKeyset> VYR7k_DriverModelData::CreateKeysetFromArchive(const platform::PlistDictionary& archive)
{
    return std::make_unique<VYR7k_DriverKeyset>(this, archive);
}

void VYR7k_DriverModelData::CheckForExternalSwitchStateUpdates(std::span<const std::uint8_t> message)
{
    // The cast gives null both for no keyset and for one of another class; either way the message
    // is ignored.
    if (auto* keyset = dynamic_cast<VYR7k_DriverKeyset*>(SelectedKeyset())) {
        keyset->CheckForExternalMainUnitPageChange(message);
        keyset->CheckForTrackballColorChange(message);
    }
}

void VYR7k_DriverModelData::SetReverseRandBButtonsForKeysetAt(std::uint32_t index, bool reversed)
{
    if (auto* keyset = dynamic_cast<VYR7k_DriverKeyset*>(KeysetAt(index)))
        keyset->ReverseRandBButtons(reversed);
}

void VYR7k_DriverModelData::SetEthernetPortForKeysetAt(std::uint32_t index, int port)
{
    if (QNL_DriverKeyset* keyset = KeysetAt(index))
        keyset->SetEthernetPort(port);
}
