/*
 * Joins the MIDI server's view of the driver to the TCP link. The constructor settles the address
 * and port; Start finds or creates the device, marks it offline and makes the link, which reads
 * the stored address through GetAddressAndPort and reports back through Connected. Connected then
 * moves the offline property and starts identification or tells the I/O processor of the loss.
 * Stop takes this down in the opposite direction: processor first, link last. device_ is 0 when
 * there is no device, and the steps that need one test for that.
 */
#include "driver/core/QNL_EtherMidiDriverBase.h"

#include "driver/core/QNL_IOProcessor.h"
#include "ipc/ArchiveKeys.h"
#include "platform/bundle/Bundle.h"
#include "platform/log/Log.h"
#include "platform/midi/MidiServices.h"
#include "platform/prefs/Preferences.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::int64_t kLowestPort = 1;
constexpr std::int64_t kHighestPort = 65535;

// A port read from the preferences, at full width: one that is no TCP port
// is refused (0, to which the link makes no attempt) and said once, rather
// than cut to 32 bits and taken for another port.
std::uint32_t checkedPort(std::int64_t number)
{
    // Both ends are valid ports. 4294967319 is refused here; cut to 32 bits it would have become
    // 23.
    if (number >= kLowestPort && number <= kHighestPort)
        return std::uint32_t(number);
    platform::log::error("QNL_EtherMidiDriverBase: surface port %lld in the preferences is out of range; not connecting",
                         static_cast<long long>(number));
    return 0;
}

// Both values of one place of the domain, when both convert.
bool readPair(const platform::PlistDictionary& place, char* address, std::size_t capacity, std::uint32_t& port)
{
    const std::string* text = place.string(archive_keys::preferences::kAddress);
    const auto number = place.number<std::int64_t>(archive_keys::preferences::kEthernetPort);
    // The size must stay below the capacity to leave room for the terminator: a buffer of 128
    // takes 127 characters. An embedded null would silently shorten the address. Nothing is
    // written before these tests pass, so a failed read leaves both outputs as they were.
    if (!text || !number || text->size() >= capacity || text->find('\0') != std::string::npos)
        return false;
    std::memcpy(address, text->c_str(), text->size() + 1);
    // A port out of range still counts as read: the pair is accepted with port 0, and the caller
    // does not go on to the next place or the default.
    port = checkedPort(*number);
    return true;
}

// Where this code was loaded from: the plug-in bundle, when the server did
// not register it by identifier.
void bundleAnchor() {}

} // namespace

QNL_EtherMidiDriverBase::QNL_EtherMidiDriverBase(const std::string& factoryId, const std::string& preferencesDomain)
    : MidiDriver(factoryId)
{
    ReadAddressAndPort(preferencesDomain);
}

QNL_EtherMidiDriverBase::~QNL_EtherMidiDriverBase()
{
    // The link reports its loss while this object is still whole.
    socketDevice_.reset();
}

void QNL_EtherMidiDriverBase::ReadAddressAndPort(const std::string& domain)
{
    const platform::PlistDictionary values = platform::Preferences::readDomain(domain);
    // Address and port are taken from the same place or not at all, so a top-level address is not
    // combined with a port from the model data.
    if (readPair(values, address_, sizeof address_, port_))
        return;
    if (const platform::PlistDictionary* model = values.dictionary(archive_keys::preferences::kModelData)) {
        if (readPair(*model, address_, sizeof address_, port_))
            return;
    }
    std::snprintf(address_, sizeof address_, "%s", kDefaultAddress);
    port_ = kDefaultPort;
}

platform::midi::MidiStatus QNL_EtherMidiDriverBase::Start(platform::midi::MidiDeviceList&)
{
    // A device already in the setup is taken over, which sets device_; otherwise CreateDevice sets
    // it and the new device is added. If creation fails, device_ is 0 and Start still makes the
    // link and reports success.
    if (!DeviceAlreadyInSetup()) {
        if (const platform::midi::MidiDeviceRef device = CreateDevice())
            platform::midi::setupAddDevice(device);
    }
    // The device may still carry the online state of an earlier run; it stays offline until the
    // link reports a connection.
    if (device_ != 0)
        SetOffline(true);
    // The old link is destroyed before the new one is constructed; assigning directly would have
    // both alive for a moment.
    socketDevice_.reset();
    socketDevice_ = std::make_unique<CSocketDevice>(this);
    if (device_ != 0)
        CompleteStartup();
    return platform::midi::kMidiNoError;
}

platform::midi::MidiStatus QNL_EtherMidiDriverBase::Stop()
{
    // Nothing an action holds (a key, a modifier) stays down behind the driver.
    if (QNL_IOProcessor* processor = IOProcessor())
        processor->Stop();
    SetOffline(true);
    // The link goes after the processor has stopped, so anything the terminations write to the
    // surface still finds it.
    socketDevice_.reset();
    return platform::midi::kMidiNoError;
}

platform::midi::MidiStatus QNL_EtherMidiDriverBase::Send(const platform::midi::MidiPacketList& packets, void* refCon1,
                                                         void* refCon2)
{
    return SendIt(packets, refCon1, refCon2);
}

int QNL_EtherMidiDriverBase::Output(const std::uint8_t* bytes, std::uint32_t count)
{
    // Tested before the link, so a sleeping host gets 0 and not -1 even when there is no link.
    if (hostSleeping_ || count == 0)
        return 0;
    if (!socketDevice_)
        return -1;
    return int(socketDevice_->Write(bytes, long(count)));
}

platform::midi::MidiDeviceRef QNL_EtherMidiDriverBase::CreateDevice()
{
    using namespace platform::midi;
    MidiDeviceRef device = 0;
    if (deviceCreate(self(), GetBoxName(), kManufacturer, GetBoxName(), device) != kMidiNoError)
        device = 0;
    if (device != 0) {
        SetImage(device);
        MidiEntityRef entity = 0;
        if (deviceAddEntity(device, "Private", false, 1, 1, entity) == kMidiNoError)
            objectSetIntegerProperty(entity, kMidiPropertyPrivate, 1);
        (void)deviceAddEntity(device, GetPublicCableName(), false, 1, 1, entity);
    }
    // Stored on failure too, as 0, which is what Start and SetOffline test for.
    device_ = device;
    return device;
}

char* QNL_EtherMidiDriverBase::GetAddressAndPort(char* address, std::uint32_t* port)
{
    // Copies the whole array, whatever the length of the text, so the caller's buffer must hold
    // kAddressLength bytes.
    std::memcpy(address, address_, sizeof address_);
    *port = port_;
    return address;
}

void QNL_EtherMidiDriverBase::Connected(bool connected)
{
    connected_ = connected;
    SetOffline(!connected);
    if (connected) {
        okayToWrite_ = true;
        RequestQNLDeviceID();
    } else if (QNL_IOProcessor* processor = IOProcessor()) {
        // LinkDown comes first, so the parser and the identified state are already reset when the
        // editor hears of the loss.
        processor->LinkDown();
        processor->SendConnectStateMessage();
    }
}

bool QNL_EtherMidiDriverBase::OkayToWrite()
{
    return okayToWrite_;
}

void QNL_EtherMidiDriverBase::ResetSocket(const char* address, std::uint32_t port)
{
    // Stopped: the driver keeps the surface it had until it starts again.
    if (!socketDevice_)
        return;
    std::snprintf(address_, sizeof address_, "%s", address ? address : "");
    port_ = port;
    // Reset is given no address, so the new values have to be stored before this call.
    socketDevice_->Reset();
}

void QNL_EtherMidiDriverBase::SetImage(platform::midi::MidiDeviceRef device)
{
    platform::Bundle* bundle = platform::Bundle::forIdentifier(GetBundleID());
    if (!bundle) {
        bundle = platform::Bundle::containingAddress(reinterpret_cast<const void*>(&bundleAnchor));
        // The code may have been loaded as part of some other bundle; its resources are not used
        // unless the identifier matches.
        if (bundle && bundle->identifier() != GetBundleID())
            bundle = nullptr;
    }
    if (!bundle)
        return;
    if (const auto path = bundle->resourcePath(GetImageName(), "png"))
        platform::midi::objectSetStringProperty(device, platform::midi::kMidiPropertyImage, *path);
}

bool QNL_EtherMidiDriverBase::DeviceAlreadyInSetup()
{
    for (const platform::midi::MidiDeviceRef device : platform::midi::getDriverDeviceList(self())) {
        std::string name;
        if (platform::midi::objectGetStringProperty(device, platform::midi::kMidiPropertyName, name)
                == platform::midi::kMidiNoError
            && name == GetBoxName()) {
            device_ = device;
            return true;
        }
    }
    return false;
}

void QNL_EtherMidiDriverBase::MessageToHardware(const std::uint8_t* bytes, std::uint32_t count)
{
    if (socketDevice_ && count != 0)
        (void)socketDevice_->Write(bytes, long(count));
}

void QNL_EtherMidiDriverBase::DoHandleInput(std::uint64_t hostTime, std::uint8_t* bytes, unsigned long count)
{
    // The base must be named: an unqualified call would enter this override again without end.
    QNLMIDIDriverBase::DoHandleInput(hostTime, bytes, count);
}

void QNL_EtherMidiDriverBase::SetOffline(bool offline)
{
    if (device_ != 0)
        platform::midi::objectSetIntegerProperty(device_, platform::midi::kMidiPropertyOffline, offline ? 1 : 0);
}
