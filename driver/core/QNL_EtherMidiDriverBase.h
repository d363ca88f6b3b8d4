// QNL_EtherMidiDriverBase: the Ethernet layer of the driver object.
//
// Reads the surface's address and port from the editor's preferences domain
// once, at construction ("QNLIPAdr" and "QNLEnetPrt" at the top level, else
// both inside "QNLModelData", else 192.168.001.250 port 23); publishes the
// MIDI device with its private entity (index 0) and its public entity
// (index 1), or finds the one an earlier instance published; runs the TCP
// link to the surface between Start and Stop; keeps the device's offline
// state in step with the link; and writes host output and the driver's own
// messages to the surface.
//
// The MIDI server calls Start, Stop and Send on its one thread; the link's
// callbacks run on the run loop current when the link was last made.
#pragma once

#include "driver/core/CSocketDevice.h"
#include "driver/core/QNLMIDIDriverBase.h"
#include "platform/midi/MidiDriver.h"

#include <memory>
#include <string>

class QNL_EtherMidiDriverBase : public platform::midi::MidiDriver, public QNLMIDIDriverBase, public CSocketDeviceDriver {
public:
    static constexpr const char* kManufacturer = "Quarnell";
    static constexpr const char* kDefaultAddress = "192.168.001.250";
    static constexpr std::uint32_t kDefaultPort = 23;

    QNL_EtherMidiDriverBase(const std::string& factoryId, const std::string& preferencesDomain);
    ~QNL_EtherMidiDriverBase() override;

    // MIDI server entry points.
    platform::midi::MidiStatus Start(platform::midi::MidiDeviceList& devices) override;
    platform::midi::MidiStatus Stop() override;
    platform::midi::MidiStatus Send(const platform::midi::MidiPacketList& packets, void* refCon1,
                                    void* refCon2) override;

    // 0 without writing while the host sleeps or for no bytes; -1 without a
    // link; otherwise the link's Write.
    int Output(const std::uint8_t* bytes, std::uint32_t count) override;
    virtual platform::midi::MidiDeviceRef CreateDevice();
    char* GetAddressAndPort(char* address, std::uint32_t* port) override;
    void Connected(bool connected) override;
    // True once the link has connected since the driver was made.
    bool OkayToWrite() override;
    // Stores the address (cut to 127 bytes) and port and connects the link
    // to them at once; does nothing while stopped (no link).
    virtual void ResetSocket(const char* address, std::uint32_t port);
    virtual void SetImage(platform::midi::MidiDeviceRef device);
    // Finds the device an earlier instance of this driver published (by its
    // box name) and takes it as the driver's device.
    virtual bool DeviceAlreadyInSetup();
    // Writes to the link without looking at sleep.
    virtual void MessageToHardware(const std::uint8_t* bytes, std::uint32_t count);

    void DoHandleInput(std::uint64_t hostTime, std::uint8_t* bytes, unsigned long count) override;

protected:
    // The link, or null before Start and after Stop.
    CSocketDevice* SocketDevice() const { return socketDevice_.get(); }

private:
    void ReadAddressAndPort(const std::string& domain);
    void SetOffline(bool offline);

    std::unique_ptr<CSocketDevice> socketDevice_;
    char address_[kAddressLength] = {};
    std::uint32_t port_ = kDefaultPort;
};
