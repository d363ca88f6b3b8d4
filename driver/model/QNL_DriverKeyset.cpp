/*
 * Runs a keyset's life on the surface: it loads the settings, looks up controls and displays
 * through the selected layer, and switches the surface over when the keyset or layer changes.
 * Activate is the central path, reached from SetSelectedLayerIndex as well, and it refreshes
 * displays, lamps and selectors from the state kept here. Temporary LCD text is a separate path:
 * OverrideDisplayWithText starts it, and either the master timer or CancelOverride ends it. The
 * raw pointers to selectors, the timecode action and the overridden line are not owned.
 */
#include "driver/model/QNL_DriverKeyset.h"

#include "driver/actions/QNL_DriverBuiltInDisplayAction.h"
#include "driver/actions/QNL_DriverSpecialAction.h"
#include "driver/actions/QNL_DriverEmulationDisplayAction.h"
#include "driver/actions/QNL_Driver_EmulationResponder.h"
#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverDisplayControl.h"
#include "driver/model/QNL_DriverLayer.h"
#include "driver/model/QNL_DriverModelData.h"
#include "driver/model/DriverArchiveText.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t kHUIHostSignature = platform::fourCC("PTul");
// How long a temporary LCD text stays after it was last set.
constexpr double kOverrideInterval = 1.0;
constexpr double kNamedKeysetOverrideInterval = 0.75;
constexpr unsigned kLCDLineGroup = 0;

} // namespace

QNL_DriverKeyset::QNL_DriverKeyset(QNL_DriverModelData* model)
    : QNLMasterTimerTriggeredClient(kOverrideInterval), unmapper_(std::make_unique<QNL_Driver_MIDIUnampper>(this)),
      model_(model), name_("Default")
{
}

// Emulation mode, target id and Ethernet settings keep their member defaults here, so such a
// keyset has no emulation responder.
QNL_DriverKeyset::QNL_DriverKeyset(QNL_DriverModelData* model, std::string name, std::uint32_t signature,
                                   std::string bundleID)
    : QNLMasterTimerTriggeredClient(kNamedKeysetOverrideInterval),
      unmapper_(std::make_unique<QNL_Driver_MIDIUnampper>(this)), model_(model), name_(std::move(name)),
      signature_(signature), bundleID_(std::move(bundleID))
{
}

QNL_DriverKeyset::QNL_DriverKeyset(QNL_DriverModelData* model, const platform::PlistDictionary& archive)
    : QNLMasterTimerTriggeredClient(kOverrideInterval), unmapper_(std::make_unique<QNL_Driver_MIDIUnampper>(this)),
      model_(model)
{
    namespace keys = archive_keys;
    if (const std::string* name = ArchivedText(archive, keys::common::kName))
        name_ = *name;
    const std::string* signature = archive.string(keys::keyset::kSignature);
    signature_ = signature ? platform::fourCharCodeFromString(*signature) : 0;
    if (const std::string* bundleID = ArchivedText(archive, keys::keyset::kBundleID))
        bundleID_ = *bundleID;
    if (const std::string* targetID = archive.string(keys::keyset::kTargetID))
        targetID_ = platform::fourCharCodeFromString(*targetID);
    emulationMode_ = std::uint32_t(archive.number<std::int32_t>(keys::keyset::kEmulationMode).value_or(0));
    // The responder receives the keyset while it is still being built: the unmapper exists
    // already, but the layer slots are still empty.
    emulationResponder_ = QNL_Driver_EmulationResponder::ForMode(this, emulationMode_);
    // A flag tests its whole value, whatever width it was written with.
    if (const auto connect = archive.number<std::int64_t>(keys::keyset::kConnectViaEthernet))
        connectViaEthernet_ = *connect != 0;
    if (const auto port = archive.number<std::int32_t>(keys::preferences::kEthernetPort))
        ethernetPort_ = *port;
}

QNL_DriverKeyset::~QNL_DriverKeyset()
{
    // Done in the body, while every member is still alive: layer selectors and the timecode
    // display withdraw from this keyset as they go, and layerSelectors_ and timecodeAction_ would
    // otherwise be destroyed before the layers. It also makes the layers go before the responder,
    // the reverse of what member order alone would give.
    for (auto& layer : layers_)
        layer.reset();
    emulationResponder_.reset();
}

void QNL_DriverKeyset::SetEthernetPort(int port)
{
    connectViaEthernet_ = port != -1;
    if (port != -1)
        ethernetPort_ = port;
}

void QNL_DriverKeyset::SetSelectedLayerIndex(unsigned layer)
{
    if (layer >= kLayerCount)
        return;
    // Nothing held or repeating outlives the layer it was started on.
    if (QNL_IOProcessor* processor = QNL_IOProcessor::IOProcessor())
        processor->RunTerminator();
    // Set between the two calls: the terminator runs while the old layer is still selected, and
    // Activate looks everything up through the new index. Choosing the current layer again repeats
    // the whole refresh.
    selectedLayer_ = layer;
    Activate();
}

// Null also for a valid index whose slot has not been filled. The other lookups go through this
// virtual method, so an override changes them too.
QNL_DriverLayer* QNL_DriverKeyset::LayerAt(unsigned layer) const
{
    return layer < kLayerCount ? layers_[layer].get() : nullptr;
}

QNL_DriverControl* QNL_DriverKeyset::ControlAt(unsigned group, unsigned control) const
{
    return ControlAt(selectedLayer_, group, control);
}

QNL_DriverControl* QNL_DriverKeyset::DisplayAt(unsigned group, unsigned display) const
{
    return DisplayAt(selectedLayer_, group, display);
}

QNL_DriverControl* QNL_DriverKeyset::ControlAt(unsigned layer, unsigned group, unsigned control) const
{
    QNL_DriverLayer* l = LayerAt(layer);
    return l ? l->ControlAt(group, control) : nullptr;
}

QNL_DriverControl* QNL_DriverKeyset::DisplayAt(unsigned layer, unsigned group, unsigned display) const
{
    QNL_DriverLayer* l = LayerAt(layer);
    return l ? l->DisplayAt(group, display) : nullptr;
}

void QNL_DriverKeyset::Activate()
{
    // Must come before UpdateDisplays: an overridden line ignores Display() and would keep the
    // temporary text.
    CancelOverride();
    if (QNL_IOProcessor* processor = QNL_IOProcessor::IOProcessor())
        processor->SetHUIMode(signature_ == kHUIHostSignature);
    UpdateDisplays();
    RedrawEmulatedTimecode();
    UpdateControlStates();
    UpdateLayerSelectors();
    if (emulationResponder_)
        emulationResponder_->FirstMessageToHost();
    ActivateNewEditorIfNeeded();
}

void QNL_DriverKeyset::SetEmulatedDisplayScrollAmount(std::uint32_t amount)
{
    // Stored before the layer is told, so a redraw that asks for the amount gets the new one. The
    // value is not limited here; the caller keeps it within 0 to 32.
    emulatedScrollAmount_ = amount;
    if (QNL_DriverLayer* layer = LayerAt(selectedLayer_))
        layer->EmulationScrollAmountChanged();
}

void QNL_DriverKeyset::ToggleEmulationSMPTEBeatMode()
{
    // The mode flips even with no timecode display set, and the keyset remembers it.
    smpteBeatMode_ = !smpteBeatMode_;
    if (timecodeAction_)
        timecodeAction_->SetSMPTEBeatMode(smpteBeatMode_ ? 1 : 0);
}

void QNL_DriverKeyset::RedrawEmulatedTimecode()
{
    // The display's own redraw cannot show the host's digits.
    constexpr unsigned kTimecodeDisplayGroup = 1;
    QNL_DriverControl* display = DisplayAt(kTimecodeDisplayGroup, 0);
    // A missing display, a display without an action and an action of another kind all end up null
    // here, and nothing is drawn.
    if (auto* action = display ? dynamic_cast<QNL_DriverTimecodeEmulationDisplayAction*>(display->Action()) : nullptr)
        action->RedrawDigits();
}

void QNL_DriverKeyset::UpdateDisplays()
{
    if (QNL_DriverLayer* layer = LayerAt(selectedLayer_))
        layer->UpdateDisplays();
}

void QNL_DriverKeyset::EncoderUserNameChanged(const QNL_DriverLayer* layer, std::uint32_t group,
                                              std::uint32_t control)
{
    // Compares the index, not the layer object; the redraw then goes to this keyset's own layer
    // with that index.
    if (!layer || layer->LayerIndex() != selectedLayer_)
        return;
    if (QNL_DriverLayer* selected = LayerAt(selectedLayer_))
        selected->EncoderUserNameChanged(group, control);
}

bool QNL_DriverKeyset::IsSameApplicationAs(const QNL_DriverKeyset& other) const
{
    return signature_ == other.signature_ && (signature_ != kNoSignature || bundleID_ == other.bundleID_);
}

void QNL_DriverKeyset::AddLayerSelector(QNL_DriverButtonSpecialAction* selector)
{
    // Keeps one entry per selector, so adding one twice does not make it redraw twice per
    // activation.
    if (std::find(layerSelectors_.begin(), layerSelectors_.end(), selector) == layerSelectors_.end())
        layerSelectors_.push_back(selector);
}

void QNL_DriverKeyset::RemoveLayerSelector(QNL_DriverButtonSpecialAction* selector)
{
    std::erase(layerSelectors_, selector);
}

void QNL_DriverKeyset::UpdateLayerSelectors()
{
    // A copy: a selector's lamp may not change the list, but nothing here
    // relies on that.
    const std::vector<QNL_DriverButtonSpecialAction*> selectors = layerSelectors_;
    for (QNL_DriverButtonSpecialAction* selector : selectors)
        selector->DisplayForCurrentLayer(selectedLayer_);
}

void QNL_DriverKeyset::UpdateControlStates()
{
    if (QNL_DriverLayer* layer = LayerAt(selectedLayer_))
        layer->UpdateControlStates();
}

bool QNL_DriverKeyset::IsNewEditorKeyset() const
{
    return model_ && !bundleID_.empty() && bundleID_ == model_->NewEditorBundleID();
}

void QNL_DriverKeyset::ActivateNewEditorIfNeeded()
{
    QNL_IOProcessor* processor = QNL_IOProcessor::IOProcessor();
    // Activate runs on every layer change as well, so the flag limits the request to one until
    // Deactivate clears it. Without a processor the flag stays false and a later activation tries
    // again.
    if (!processor || newEditorActivated_ || !IsNewEditorKeyset())
        return;
    (void)processor->RequestActivateNewEditor(true, !QNL_DriverBuiltInTimecodeDisplayAction::Registry().empty(),
                                              !QNL_DriverBuiltInLCDDisplayAction::Registry().empty());
    newEditorActivated_ = true;
}

void QNL_DriverKeyset::Deactivate()
{
    CancelOverride();
    // Covers all layers, not just the selected one.
    for (unsigned i = 0; i < kLayerCount; ++i) {
        if (QNL_DriverLayer* layer = LayerAt(i))
            layer->Deactivate();
    }
    if (!newEditorActivated_)
        return;
    // Cleared even when there is no processor, so the next activation asks for the observation
    // again.
    newEditorActivated_ = false;
    if (QNL_IOProcessor* processor = QNL_IOProcessor::IOProcessor())
        processor->RequestStopObserving();
}

void QNL_DriverKeyset::OverrideDisplayWithText(std::uint32_t display, const char* text)
{
    overriddenDisplayIndex_ = display;
    auto* line = dynamic_cast<QNL_DriverLCDDisplayControl*>(DisplayAt(kLCDLineGroup, display));
    if (!line)
        return;
    // The flag is cleared before Display(), which would otherwise stay silent. When the same line
    // is set again this is skipped, so its own text does not flash up between two temporary ones.
    if (overriddenLine_ && overriddenLine_ != line) {
        overriddenLine_->ClearOverride();
        overriddenLine_->Display();
    }
    std::string shown(text ? text : "");
    // On a 24-character line, a 2-character text gains 22 spaces and a 30-character one loses its
    // last 6. Null text becomes all blanks, which wipes the line.
    shown.resize(line->DisplayWidth(), ' ');
    overriddenLine_ = line;
    line->OverrideWithText(shown);
    // Restarts the interval when the keyset is registered already.
    AddToMasterTimer();
}

void QNL_DriverKeyset::TimerWorkTask(void*)
{
    // Forgets the line and leaves the timer before drawing, so the interval fires once per
    // temporary text and Display() runs with the override already over.
    QNL_DriverLCDDisplayControl* line = std::exchange(overriddenLine_, nullptr);
    RemoveFromMasterTimer();
    if (line) {
        line->ClearOverride();
        line->Display();
    }
}

void QNL_DriverKeyset::CancelOverride()
{
    // The line keeps showing the temporary text until something redraws it, as Activate does next.
    // Leaving the timer is needed too, or the old interval could still fire.
    if (QNL_DriverLCDDisplayControl* line = std::exchange(overriddenLine_, nullptr))
        line->ClearOverride();
    RemoveFromMasterTimer();
}
