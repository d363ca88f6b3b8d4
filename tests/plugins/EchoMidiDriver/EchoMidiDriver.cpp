// A MIDI driver plug-in for black-box tests of vyr7k-midiserver.
//
// Its device "Echo Box" (manufacturer "Test Maker", model "Echo") has a
// private entity "Private" and a public entity "Echo", each with one source
// and one destination. Every packet sent to a destination is logged to the
// file named by $VYR7K_ECHO_LOG as "send REF HEX" (REF 1 public, 2 private)
// and, for the public destination, marked received on the public source.
// Start and Stop log "start N" (N devices handed to Start) and "stop".
#include "platform/midi/MidiDriver.h"
#include "platform/midi/MidiServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace platform::midi;

namespace {

constexpr const char* kFactoryId = "3F0B8C21-9E44-4D6A-B7A5-1C2E3D4F5A6B";
void* const kPublicRef = reinterpret_cast<void*>(1);
void* const kPrivateRef = reinterpret_cast<void*>(2);

void logLine(const std::string& line)
{
    const char* path = std::getenv("VYR7K_ECHO_LOG");
    if (!path)
        return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string hex(std::span<const std::uint8_t> bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

class EchoDriver : public MidiDriver {
public:
    EchoDriver() : MidiDriver(kFactoryId) {}

    MidiStatus Start(MidiDeviceList& devices) override
    {
        logLine("start " + std::to_string(devices.size()));
        if (!devices.empty()) {
            device_ = devices.front();
        } else {
            deviceCreate(self(), "Echo Box", "Test Maker", "Echo", device_);
            MidiEntityRef entity = 0;
            deviceAddEntity(device_, "Private", false, 1, 1, entity);
            objectSetIntegerProperty(entity, kMidiPropertyPrivate, 1);
            deviceAddEntity(device_, "Echo", false, 1, 1, entity);
            setupAddDevice(device_);
        }
        MidiEntityRef privateEntity = deviceGetEntity(device_, 0);
        MidiEntityRef publicEntity = deviceGetEntity(device_, 1);
        endpointSetRefCons(entityGetDestination(privateEntity, 0), kPrivateRef, nullptr);
        endpointSetRefCons(entityGetDestination(publicEntity, 0), kPublicRef, nullptr);
        source_ = entityGetSource(publicEntity, 0);
        objectSetIntegerProperty(device_, kMidiPropertyOffline, 0);
        return kMidiNoError;
    }

    MidiStatus Stop() override
    {
        objectSetIntegerProperty(device_, kMidiPropertyOffline, 1);
        logLine("stop");
        return kMidiNoError;
    }

    MidiStatus Send(const MidiPacketList& packets, void* refCon1, void*) override
    {
        for (const MidiPacket& p : packets)
            logLine(std::string("send ") + (refCon1 == kPublicRef ? "1 " : "2 ") + hex(p.data));
        if (refCon1 == kPublicRef)
            received(source_, packets);
        return kMidiNoError;
    }

private:
    MidiDeviceRef device_ = 0;
    MidiEndpointRef source_ = 0;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* NewEchoMidiDriver(void*, const char* requestedType)
{
    if (!requestedType || kMidiDriverTypeId != requestedType)
        return nullptr;
    return (new EchoDriver)->self();
}
