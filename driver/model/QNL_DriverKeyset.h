// QNL_DriverKeyset: the driver's copy of one keyset of the editor, with the
// behaviour every surface shares.
//
// A keyset names the application it belongs to (signature, bundle id, target
// id), owns its layers and its MIDI unmapper, and knows whether it asks the
// background assistant for a local TCP server. The model selects one keyset
// at a time: the selected keyset is Activate()d and the one it replaces
// Deactivate()d. Layers are destroyed before the unmapper, because the MIDI
// actions of their controls leave the unmapper when they go.
//
// A keyset can show a temporary text on one LCD line of its selected layer
// (OverrideDisplayWithText): the text stays until one interval (1.0 s; 0.75
// s for a keyset made from a name) has passed since it was last set, and
// the line then shows its own text again. The keyset is a master-timer
// client only meanwhile. A new temporary text on another line gives the
// first line its own text back; a layer change or leaving the keyset ends
// the temporary text without drawing it away (activation redraws anyway).
//
// Keysets are built from a keyset dictionary of the model archive; missing
// keys keep their defaults. Lookups answer null for a layer, group or index
// the keyset does not hold.
//
// Driver run-loop thread only.
#pragma once

#include "driver/core/QNLMasterTimer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class PlistDictionary;
}
class QNL_DriverButtonSpecialAction;
class QNL_DriverControl;
class QNL_DriverLCDDisplayControl;
class QNL_DriverLayer;
class QNL_DriverModelData;
class QNL_DriverTimecodeEmulationDisplayAction;
class QNL_Driver_EmulationResponder;
class QNL_Driver_MIDIUnampper;

class QNL_DriverKeyset : public QNLMasterTimerTriggeredClient {
public:
    static constexpr unsigned kLayerCount = 4;
    // The default keyset's signature and every keyset's target id unless the
    // archive names one.
    static constexpr std::uint32_t kNoApplication = 0x2D2D2D2D; // '----'
    // The signature of a keyset matched by its bundle id.
    static constexpr std::uint32_t kNoSignature = 0x3F3F3F3F; // '????'

    virtual ~QNL_DriverKeyset();
    QNL_DriverKeyset(const QNL_DriverKeyset&) = delete;
    QNL_DriverKeyset& operator=(const QNL_DriverKeyset&) = delete;

    QNL_DriverModelData* Model() const { return model_; }
    const std::string& Name() const { return name_; }
    std::uint32_t Signature() const { return signature_; }
    // The bundle identifier of the keyset's application; may be empty.
    const std::string& BundleID() const { return bundleID_; }
    // Its bundle id is the newer video editor's.
    bool IsNewEditorKeyset() const;
    std::uint32_t TargetID() const { return targetID_; }
    // 0 none, 1 mode A, 2 mode B. A keyset of mode A or B built from the
    // archive owns the handshake responder of its mode, which introduces
    // the emulated device to the hosts at every activation.
    std::uint32_t EmulationMode() const { return emulationMode_; }
    QNL_Driver_EmulationResponder* EmulationResponder() const { return emulationResponder_.get(); }
    // The first character of the emulated LCD that the LCD lines show
    // (0..32, 0 at construction); a change redraws the selected layer's
    // emulated LCD lines.
    std::uint32_t GetEmulatedDisplayScrollAmount() const { return emulatedScrollAmount_; }
    void SetEmulatedDisplayScrollAmount(std::uint32_t amount);
    // The emulated surface's SMPTE/beats mode, passed on to the keyset's
    // timecode emulation display while one is set (the display sets itself
    // and clears itself before it goes).
    bool EmulationSMPTEBeatMode() const { return smpteBeatMode_; }
    void ToggleEmulationSMPTEBeatMode();
    void SetEmulationTimecodeAction(QNL_DriverTimecodeEmulationDisplayAction* action) { timecodeAction_ = action; }
    QNL_DriverTimecodeEmulationDisplayAction* EmulationTimecodeAction() const { return timecodeAction_; }
    bool ConnectViaEthernet() const { return connectViaEthernet_; }
    // The trackball sensitivity, 8 unless changed; the rate limit of the
    // trackball actions follows it.
    float GetTrackballSensitivity() const { return trackballSensitivity_; }
    int EthernetPort() const { return ethernetPort_; }
    // -1 turns the keyset's local TCP server off and keeps the stored port;
    // any other port turns it on at that port.
    void SetEthernetPort(int port);

    unsigned SelectedLayerIndex() const { return selectedLayer_; }
    unsigned LayerCount() const { return kLayerCount; }
    // Stops whatever is held or repeating, selects the layer and activates
    // the keyset again, which refreshes the surface; an index past the
    // layers is ignored.
    void SetSelectedLayerIndex(unsigned layer);
    // The keyset's unmapper, created with the keyset and deleted with it.
    QNL_Driver_MIDIUnampper* Unmapper() const { return unmapper_.get(); }

    virtual QNL_DriverLayer* LayerAt(unsigned layer) const;
    // On the selected layer.
    QNL_DriverControl* ControlAt(unsigned group, unsigned control) const;
    QNL_DriverControl* DisplayAt(unsigned group, unsigned display) const;
    // On the given layer.
    QNL_DriverControl* ControlAt(unsigned layer, unsigned group, unsigned control) const;
    QNL_DriverControl* DisplayAt(unsigned layer, unsigned group, unsigned display) const;

    // The keyset starts driving the surface, in this order: HUI mode on for
    // a keyset of the HUI host ('PTul') and off for any other, the selected
    // layer's displays (the host's timecode digits after them), then its
    // controls' lamps, the layer selectors, the
    // emulated device's connection query to the hosts,
    // and the observation of the newer video editor for its keyset.
    virtual void Activate();
    // Every layer stops driving the surface; the observation of the newer
    // video editor ends.
    virtual void Deactivate();
    // Layer-selector buttons: registered while they live, and told the
    // selected layer on every activation (DisplayForCurrentLayer).
    void AddLayerSelector(QNL_DriverButtonSpecialAction* selector);
    void RemoveLayerSelector(QNL_DriverButtonSpecialAction* selector);
    void UpdateLayerSelectors();
    virtual void UpdateDisplays();
    // The host's digits on the selected layer's timecode display, when it
    // shows the emulated one.
    void RedrawEmulatedTimecode();
    // An encoder of a layer with the selected layer's index got a new user
    // name: the selected layer redraws the name lists that show it.
    void EncoderUserNameChanged(const QNL_DriverLayer* layer, std::uint32_t group, std::uint32_t control);
    // Both keysets are matched to the same application: equal signatures,
    // and for the signature '????' equal bundle ids as well.
    bool IsSameApplicationAs(const QNL_DriverKeyset& other) const;
    virtual void UpdateControlStates();
    // Once per activation, for the keyset of the newer video editor (the
    // model's NewEditorBundleID()): asks the background assistant to
    // observe it, its timeline timecode and clip selection when built-in
    // displays of any loaded keyset show them.
    virtual void ActivateNewEditorIfNeeded();

    // Shows text, padded or cut to the line's width, on LCD line `display`
    // (display group 0) of the selected layer for one interval; the index
    // is recorded even when it names no LCD line, which then shows nothing.
    void OverrideDisplayWithText(std::uint32_t display, const char* text);
    std::uint32_t OverriddenDisplayIndex() const { return overriddenDisplayIndex_; }
    // The interval has passed since the last temporary text: the line
    // shows its own text again.
    void TimerWorkTask(void* info) override;

protected:
    // Ends the temporary text without drawing.
    void CancelOverride();

    // The default keyset: name "Default", signature '----', no bundle id.
    explicit QNL_DriverKeyset(QNL_DriverModelData* model);
    QNL_DriverKeyset(QNL_DriverModelData* model, std::string name, std::uint32_t signature, std::string bundleID);
    // From a keyset dictionary of the archive.
    QNL_DriverKeyset(QNL_DriverModelData* model, const platform::PlistDictionary& archive);

    // Declared before the layers so that the layers go first.
    std::unique_ptr<QNL_Driver_MIDIUnampper> unmapper_;
    std::array<std::unique_ptr<QNL_DriverLayer>, kLayerCount> layers_;
    // Registered with the unmapper, so declared after it.
    std::unique_ptr<QNL_Driver_EmulationResponder> emulationResponder_;

private:
    QNL_DriverModelData* model_;
    std::string name_;
    std::uint32_t signature_ = kNoApplication;
    std::string bundleID_;
    std::uint32_t targetID_ = kNoApplication;
    std::uint32_t emulationMode_ = 0;
    std::uint32_t emulatedScrollAmount_ = 0;
    bool smpteBeatMode_ = false;
    QNL_DriverTimecodeEmulationDisplayAction* timecodeAction_ = nullptr;
    bool connectViaEthernet_ = false;
    int ethernetPort_ = 0;
    unsigned selectedLayer_ = 0;
    bool newEditorActivated_ = false;
    float trackballSensitivity_ = 8.0f;
    std::vector<QNL_DriverButtonSpecialAction*> layerSelectors_;
    std::uint32_t overriddenDisplayIndex_ = 0;
    // The line that shows the temporary text, while one does.
    QNL_DriverLCDDisplayControl* overriddenLine_ = nullptr;
};
