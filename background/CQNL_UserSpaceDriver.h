// CQNL_UserSpaceDriver: the background assistant's one service object. It
// answers the driver's requests about the pointer, windows and interface
// elements of the application in front on the port "VYR7kBackground", and
// sends its own messages to the driver's port "QNL_VYR7k".
//
// Start-up, in this order: the own port (served in the common modes of the
// loop), the server manager, the path cache, then, unless the own port's
// name was taken (a second assistant: the reduced service, which keeps
// only its servers), the MIDI client, the driver's port and the poll timer
// (every QNL_AssistantPollInterval, default mode). The first tick reads the
// language of the assistant's bundle and sends it to the driver (QSLg).
//
// Every request is served inside the port callback; a request whose payload
// is short or does not read as its record, or whose work fails, gets no
// reply, and so does an id the service does not handle.
//
// Exactly one instance exists at a time; Current() is it (the newest, until
// it is destroyed), and the port and timer callbacks forward through it. Everything runs on the loop given;
// the platform services are borrowed and must outlive the object.
#pragma once

#include "background/CServerBackend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Bundle;
class LocalMessagePort;
class RunLoop;
class Timer;
namespace ax {
class Accessibility;
}
namespace desktop {
class Desktop;
}
} // namespace platform

class AssistantMidi;
class CServerManager;
class DriverPortLink;
class ElementServices;
class NewEditorObservers;
class WindowServices;

struct AssistantPlatform {
    platform::RunLoop& loop;
    platform::desktop::Desktop& desktop;
    platform::ax::Accessibility& accessibility;
    // The assistant's own bundle, for its language; null when it runs from
    // outside one.
    const platform::Bundle* bundle = nullptr;
};

class CQNL_UserSpaceDriver final : public CServerBackend {
public:
    // The newest instance, or null once it is destroyed.
    static CQNL_UserSpaceDriver* Current();

    explicit CQNL_UserSpaceDriver(const AssistantPlatform& services);
    // Shuts down in order: path cache, timer, driver port, MIDI client,
    // server manager, own port.
    ~CQNL_UserSpaceDriver() override;
    CQNL_UserSpaceDriver(const CQNL_UserSpaceDriver&) = delete;
    CQNL_UserSpaceDriver& operator=(const CQNL_UserSpaceDriver&) = delete;

    // The own port's callback: the reply's bytes, or nothing for no reply.
    std::optional<std::vector<std::uint8_t>> MessageCallback(std::uint32_t messageId,
                                                             std::span<const std::uint8_t> data);
    // To the driver without waiting for a reply: 0, the port's failure
    // status, or QNL_SendStatusNoPort (-2).
    std::int32_t SendMessage(std::uint32_t messageId, std::span<const std::uint8_t> bytes);
    void HandleDataFromServer(std::uint32_t target, const std::uint8_t* bytes, long length) override;
    // One tick of the poll timer.
    void TimeoutCounter();
    // Reads the language code and sends it; false when it does not fit.
    bool GetLocale();
    // The language code as the window-title tables take it (at most 16
    // characters); empty until it has been read.
    std::string GetCurrentLanguage() const;

    bool isReduced() const { return !timer_; }
    bool isMidiConnected() const;
    bool languageSent() const { return languageSent_; }
    // The bundle identifier of the video editor that is watched (NewEditor),
    // from the editor's preferences at start; empty when none is watched.
    const std::string& watchedNewEditorBundleID() const { return newEditorBundleID_; }
    ElementServices& elements() { return *elements_; }
    CServerManager& servers() { return *serverManager_; }
    NewEditorObservers& observers() { return *observers_; }

private:
    using Reply = std::optional<std::vector<std::uint8_t>>;
    using Handler = Reply (CQNL_UserSpaceDriver::*)(std::span<const std::uint8_t>);
    struct Route;
    static std::span<const Route> routes();

    Reply globalMouse(std::span<const std::uint8_t> data);
    Reply windowByName(std::span<const std::uint8_t> data);
    Reply targetWindow(std::span<const std::uint8_t> data);
    Reply elementValue(std::span<const std::uint8_t> data);
    Reply elementPosition(std::span<const std::uint8_t> data);
    Reply parentPosition(std::span<const std::uint8_t> data);
    Reply pressElement(std::span<const std::uint8_t> data);
    Reply buildPath(std::span<const std::uint8_t> data);
    Reply resetPathCache(std::span<const std::uint8_t> data);
    Reply activateObservation(std::span<const std::uint8_t> data);
    Reply observeClipSelection(std::span<const std::uint8_t> data);
    Reply observeTimecode(std::span<const std::uint8_t> data);
    Reply stopObserving(std::span<const std::uint8_t> data);
    Reply setServerPort(std::span<const std::uint8_t> data);
    Reply dataForClient(std::span<const std::uint8_t> data);
    // The process id of the watched video editor when it is in front (0
    // when unreadable); nothing when another application is in front or no
    // editor is watched.
    std::optional<int> frontNewEditorPid();

    platform::RunLoop& loop_;
    platform::desktop::Desktop& desktop_;
    const platform::Bundle* bundle_;
    std::unique_ptr<platform::Timer> timer_;
    std::unique_ptr<AssistantMidi> midi_;
    bool languageSent_ = false;
    std::string languageCode_;
    std::string newEditorBundleID_;
    std::unique_ptr<platform::LocalMessagePort> ownPort_;
    std::unique_ptr<DriverPortLink> driverPort_;
    std::unique_ptr<CServerManager> serverManager_;
    std::unique_ptr<WindowServices> windows_;
    std::unique_ptr<ElementServices> elements_;
    std::unique_ptr<NewEditorObservers> observers_;
};
