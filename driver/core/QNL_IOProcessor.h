// QNL_IOProcessor: the driver's switchboard between the surface, the keyset
// model, the host applications and the other processes.
//
// Surface bytes arrive through ProcessInput and are parsed into whole MIDI
// messages; each is decoded (ParseMessage) into group, control, value and
// axis and handed to the control of the selected layer of the selected
// keyset, or, while the editor is in front (edit mode), reported to the
// editor instead. Host MIDI on its way to the surface passes through the
// selected keyset's unmapper and a filter (PreprocessOutput). A 25 ms task
// on the master timer identifies the surface, puts it into host mode once,
// and follows the application in front to switch keysets. The editor's
// model changes and the actions' requests to the background assistant come
// through here as well.
//
// The class holds everything that does not depend on the surface model;
// one subclass per surface supplies the decoders, link commands and filters
// (the pure operations). The driver makes exactly one I/O processor when it
// completes its start-up and keeps it while keysets and actions exist;
// IOProcessor() answers it (null before and after). It owns the model, the
// messenger, the message pool, the event poster and the action factory, and
// embeds the termination queue; the model goes first, while the rest still
// serve its keysets' destructors.
//
// Threads: none of its own and no locks; every entry point (socket input,
// host output, timer, message port) runs on the driver's one run loop, one at
// a time. A request to the assistant blocks in the platform's send, which
// runs no other callback meanwhile.
#pragma once

#include "driver/core/QNLMasterTimer.h"
#include "driver/core/SurfaceFraming.h"
#include "driver/core/QNL_SurfaceInputParser.h"
#include "platform/base/Geometry.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/ipc/MessagePort.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {
class PlistDictionary;
namespace midi {
class MidiPacketList;
}
} // namespace platform

class QNL_DriverControl;
class QNL_DriverModelData;
class QNL_DriverStandardActions;
class QNL_DriverStandardControls;
class QNL_EventPoster;
class QNL_MIDIMessageZone;
class QNL_Messenger;
class QNL_NeedsTermination;
class QNL_TerminationQueue;
struct QNL_Driver_TargetWindowInfo;

// How a request to the background assistant ended.
enum class QNL_RequestResult {
    Answered,  // a complete reply; the outputs are filled
    TimedOut,  // the assistant did not take or answer the request in time
    Failed,    // no assistant port, a broken port, or a reply too short
};

class QNL_IOProcessor : public QNLMasterTimerAutoClient {
public:
    static constexpr double kWorkInterval = 0.025;
    static constexpr int kRunsPerFrontApplicationCheck = 6;
    // Room for one message's flagged records to the hosts.
    static constexpr std::uint32_t kHostRecordBytes = 128;
    // Room for the filtered bytes of one server-data message.
    static constexpr std::uint32_t kServerOutputBytes = 4096;

    ~QNL_IOProcessor() override;

    static QNL_IOProcessor* IOProcessor();
    static bool EditModeActive();

    // The 25 ms task.
    void TimerWorkTask(void* info) override;

    // Every chunk of bytes read from the surface.
    virtual void ProcessInput(std::uint8_t* bytes, std::uint32_t length);
    // One host packet list turned into surface bytes in `out` (`capacity`
    // bytes); answers the number written. Only whole messages go out, and
    // output stops before the first one that would not fit.
    virtual std::uint32_t PreprocessOutput(const platform::midi::MidiPacketList& list, std::uint8_t* out,
                                           std::uint32_t capacity);
    // A message-port message that concerns the surface or the model.
    virtual void HandleExternalMessage(std::uint32_t id, std::span<const std::uint8_t> data);

    virtual void SendHostModeCommand() = 0;
    virtual void SendIDRequest() = 0;

    // Synthetic events, forwarded unchanged to the event poster (PostKeyEvent
    // to PostKeystroke). Masks are the 16-bit modifier masks of
    // QNL_EventPoster.
    void PostKeyEvent(std::uint16_t keyCode, std::uint16_t modifiers, bool down);
    void PostMouseStartEvent(platform::Point point, std::uint16_t modifiers, bool button);
    void PostMouseContinueEvent(platform::Point point, std::uint16_t modifiers, bool button);
    void PostHorizontalScrollWheelContinueEvent(int amount);
    void PostVerticalScrollWheelContinueEvent(int amount);
    void PostMouseEndEvent(platform::Point point, std::uint16_t modifiers, bool button);

    // The editor's per-control changes; each finds its control or display
    // (keyset, layer, group, index) and does nothing when there is none.
    void UpdateControlAction(const platform::PlistDictionary& action, std::uint32_t keyset, std::uint32_t layer,
                             std::uint32_t group, std::uint32_t control);
    void UpdateDisplayAction(const platform::PlistDictionary& action, std::uint32_t keyset, std::uint32_t layer,
                             std::uint32_t group, std::uint32_t display);
    void UpdateControlLatch(bool latched, std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                            std::uint32_t control);
    virtual void UpdateControlColor(std::uint32_t color, std::uint32_t keyset, std::uint32_t layer,
                                    std::uint32_t group, std::uint32_t control);
    virtual void UpdateControlOffColor(std::uint32_t color, std::uint32_t keyset, std::uint32_t layer,
                                       std::uint32_t group, std::uint32_t control) = 0;
    void UpdateControlBrightness(std::uint32_t brightness, std::uint32_t keyset, std::uint32_t layer,
                                 std::uint32_t group, std::uint32_t control);
    void UpdateJogSensitivity(std::uint32_t sensitivity, std::uint32_t keyset, std::uint32_t layer,
                              std::uint32_t group, std::uint32_t control);
    // The joystick has no sensitivity setting in the driver.
    void UpdateJoystickSensitivity(int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
    void UpdateControlUserName(const char* name, std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                               std::uint32_t control);
    void ModifierFunctionChanged(std::uint32_t value);
    // Keyset messages: each builds the keyset first and changes nothing when
    // that fails; the keyset that drives the surface is terminated and
    // deactivated before it changes, and what is selected afterwards is
    // activated.
    void HandleAddKeysetMessage(std::uint32_t index, const platform::PlistDictionary& keyset);
    void HandleUpdateKeysetMessage(std::uint32_t index, const platform::PlistDictionary& keyset);
    void HandleDeleteKeysetMessage(std::uint32_t index);

    // The current control: the one last touched on the surface or named by
    // the editor.
    void GetCurrentControlInfo(std::uint32_t* keyset, std::uint32_t* layer, std::uint32_t* group,
                               std::uint32_t* control) const;
    // The reply of RqCC: the serialised current control info.
    platform::MessageBytes GetCurrentControlInfoRef() const;
    // The reply of Cnct: u32 1 when the link is connected, else 0.
    platform::MessageBytes HandleConnectStatusRequest() const;
    // CnSt to the editor with the link's state.
    void SendConnectStateMessage();

    // Requests to the background assistant, through the messenger.
    virtual QNL_RequestResult RequestGlobalMouse(platform::Point& point);
    virtual QNL_RequestResult RequestPositionAndSizeForWindowName(const std::string& name, bool partial,
                                                                  platform::Point& point, platform::Size& size);
    virtual QNL_RequestResult RequestPositionAndSizeForTargetWindow(std::span<const QNL_Driver_TargetWindowInfo> windows,
                                                            std::uint32_t& index, platform::Point& point,
                                                            platform::Size& size);
    virtual QNL_RequestResult RequestValueOfElementWithID(std::uint32_t element, std::uint32_t& value);
    virtual QNL_RequestResult RequestPositionOfElementWithID(std::uint32_t element, platform::Point& point);
    virtual QNL_RequestResult RequestParentPositionOfElementWithID(std::uint32_t element, platform::Point& point);
    // The send status (0, -2 without the assistant, or the port's status).
    virtual std::int32_t RequestPressAXButtonWithID(std::uint32_t element);
    virtual std::int32_t RequestActivateNewEditor(bool resetCache, bool observeTimecode, bool observeClip);
    void RequestResetNewEditorPaths();
    virtual void RequestStopObserving();
    virtual void BuildPathToElementWithID(std::uint32_t element);
    void RequestObserveNewEditorClipSelection();
    void RequestObserveNewEditorTimelineTimecode();
    // The assistant's reports from the newer video editor (QFSC, QFTC): the
    // built-in clip-name and timecode displays show them.
    void HandleNewEditorClipChange(const char* text);
    void HandleNewEditorTimelineTimecodeChange(const char* text);

    bool HUIModeActive() const { return huiMode_; }
    // On: 90 00 00 to the surface; off: the host-mode command again. Nothing
    // when the mode does not change.
    void SetHUIMode(bool on);

    // To the surface at once.
    static void DispatchOutputMessage(std::span<const std::uint8_t> bytes);
    // Flagged MIDI records to the host applications, through the I/O
    // processor's DeliverToHost while there is one.
    static void MIDIToHost(std::span<const std::uint8_t> records);
    // SControlSpec to the client registered under `target`.
    virtual void SendControlStateMessage(std::uint32_t id, std::uint32_t target, std::uint32_t group, std::uint32_t control,
                                 std::uint32_t axis, int value);
    // QDat to the background assistant, for the server of `target`.
    virtual void SendServerMessage(std::uint32_t target, std::span<const std::uint8_t> bytes);

    void AddToTerminationQueue(QNL_NeedsTermination* object);
    void RemoveFromTerminationQueue(QNL_NeedsTermination* object);
    // Stops every queued object (a held key is released) and empties the
    // queue.
    void RunTerminator();
    QNL_TerminationQueue& TerminationQueue() { return *terminationQueue_; }

    // The link to the surface went down: the partial input, the running
    // status and the identification are forgotten.
    virtual void LinkDown();
    // The driver stops, or is about to destroy the I/O processor: every
    // queued object is stopped and every held modifier key released.
    void Stop();

    // The front-application check: switches to the keyset of the
    // application in front, or into edit mode when it is the editor.
    void CheckForProcessChange();

    QNL_DriverModelData* Model() const { return model_.get(); }
    QNL_Messenger* Messenger() const { return messenger_.get(); }
    bool Identified() const { return identified_; }

    // The length of the next message at the start of `bytes` without
    // running status (a system-exclusive message up to its end byte); 0 at
    // the end or when `bytes` starts with a data byte.
    static std::uint32_t CalcNextMessageLength(std::span<const std::uint8_t> bytes);
    // The next whole message of `bytes` at or after `at`, skipping data
    // bytes; empty when there is none.
    static std::span<const std::uint8_t> NextMessage(std::span<const std::uint8_t> bytes, std::size_t& at);

protected:
    // Registers as the I/O processor, with the master timer, and starts
    // observing the front application. The subclass makes the factory, the
    // pool, the model and the messenger.
    explicit QNL_IOProcessor(std::unique_ptr<QNL_EventPoster> poster);

    // Decodes one whole surface message; false when no decoder takes it.
    // A decoded group of kNoSurfaceGroup means the message was consumed.
    virtual bool ParseMessage(std::span<const std::uint8_t> message, SurfaceEvent& event) = 0;
    virtual void HandleSpecialButtonFunction(std::uint32_t group, std::uint32_t control, int value) = 0;
    // Copies a message a local client sends to the surface into `out` when
    // it may pass; answers the number of bytes copied.
    virtual std::uint32_t FilterDisplayMessages(std::span<const std::uint8_t> message, std::uint8_t* out) = 0;
    virtual std::uint32_t EditorSignature() const = 0;
    virtual void CheckForExternalSwitchStateUpdates(std::span<const std::uint8_t> message) = 0;
    virtual void CheckForExternalIDRequest(std::span<const std::uint8_t> message) = 0;
    virtual bool MessageIsIDReply(std::span<const std::uint8_t> message) = 0;
    // The factories, control factory first: actions and layers use it.
    virtual void MakeControlCreator() = 0;
    virtual void MakeActionCreator() = 0;
    // Sends records from the driver's MIDI source (tests keep them instead).
    virtual void DeliverToHost(std::span<const std::uint8_t> records);

    // Host messages that neither the unmapper nor this filter accepts are
    // dropped: note-ons on channel 1 except the HUI ping for a HUI keyset.
    bool PassThisMessage(std::span<const std::uint8_t> message);
    void DispatchInputMessage(std::span<const std::uint8_t> message);
    void HandleUnknownInputMessage(std::span<const std::uint8_t> message);
    void HandleControlChange(std::span<const std::uint8_t> data);
    void HandleServerDataMessage(std::span<const std::uint8_t> data);
    void SendCurrentControlInfoMessage();
    // The control at the address across the model, or null.
    QNL_DriverControl* ControlAt(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                                 std::uint32_t control) const;

    bool identified_ = false;
    bool hostModeSent_ = false;
    bool externalIDRequestSeen_ = false;
    std::unique_ptr<QNL_DriverStandardControls> controlFactory_;
    std::unique_ptr<QNL_DriverStandardActions> actionFactory_;
    std::unique_ptr<QNL_MIDIMessageZone> messagePool_;
    std::unique_ptr<QNL_Messenger> messenger_;
    std::unique_ptr<QNL_DriverModelData> model_;

private:
    // A message without payload or reply to the background assistant.
    void TellAssistant(MessageID id);

    std::unique_ptr<QNL_TerminationQueue> terminationQueue_;
    std::unique_ptr<QNL_EventPoster> poster_;
    bool editMode_ = false;
    bool forceKeysetSwitch_ = true;
    bool huiMode_ = false;
    int frontApplicationCountdown_ = kRunsPerFrontApplicationCheck;
    std::array<std::uint32_t, 4> currentControl_ {};
    QNL_SurfaceInputParser parser_;
};
