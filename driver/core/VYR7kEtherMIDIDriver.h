// VYR7kEtherMIDIDriver: the driver object of the console.
//
// Supplies the console's names, its identity request and host-mode command,
// and its I/O processor to the generic layers below. The plug-in's factory
// function (NewVYR7kEtherMIDIDriver) makes one per load; it reads the
// surface address from the editor's preferences domain and becomes the
// driver singleton.
#pragma once

#include "driver/core/QNL_EtherMidiDriverBase.h"
#include "driver/plugin/PlugInIdentifiers.h"
#include "ipc/EditorPreferences.h"

class VYR7kEtherMIDIDriver final : public QNL_EtherMidiDriverBase {
public:
    // The factory identifier under which the MIDI server keeps the driver's
    // devices, and the bundle identifier, as the bundle's Info.plist
    // registers them (both generated from the build's one definition).
    static constexpr const char* kFactoryID = vyr7k_plugin::kFactoryID;
    static constexpr const char* kPreferencesDomain = QNL_EditorPreferencesDomain.data();
    static constexpr const char* kBundleID = vyr7k_plugin::kBundleID;

    VYR7kEtherMIDIDriver();

    QNL_IOProcessor* MakeIOProcessor() override;
    void RequestQNLDeviceID() override;
    void SetupQNLDevice() override;
    // Surface messages without the lamp messages of switches that have no lamp.
    std::uint32_t FilterSwitchMessages(const std::uint8_t* in, std::uint32_t count, std::uint8_t* out) override;
    // The console has no page button.
    unsigned long ExtractPageButtonMessage(const std::uint8_t* bytes, unsigned long count) override;
    const char* GetBoxName() override { return "VYR7k Ethernet"; }
    const char* GetPublicCableName() override { return "VYR7k"; }
    const char* GetBundleID() override { return kBundleID; }
    const char* GetImageName() override { return "VYR78k"; }
};
