/*
 * Ties a responder to its keyset's unmapper and supplies the default translation of a host
 * message. SetRespondsToMIDI and SetControl change the flag and the registration together, and the
 * destructor relies on the flag to know whether to unregister. For a message, UnmapMessage checks
 * that an answer is allowed and has room, fetches the template from the subclass, extracts the
 * value with MatchTemplate and lets the subclass write the surface message.
 */
#include "driver/actions/QNL_Driver_MIDIResponder.h"

#include "driver/actions/QNL_Driver_MIDIUnampper.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverLayer.h"

#include <array>

namespace {
// Room for the templates of host messages: channel messages and
// system-exclusive strings.
constexpr std::size_t kTemplateRoom = 512;
// The placeholder of the value in a template.
constexpr std::uint8_t kValuePlaceholder = 0xF1;
} // namespace

QNL_Driver_MIDIResponder::QNL_Driver_MIDIResponder(QNL_DriverControl* control)
    : control_(control), keyset_(control ? control->Keyset() : nullptr)
{
}

QNL_Driver_MIDIResponder::QNL_Driver_MIDIResponder(QNL_DriverKeyset* keyset) : keyset_(keyset) {}

QNL_Driver_MIDIResponder::~QNL_Driver_MIDIResponder()
{
    // Not through SetRespondsToMIDI: a subclass may override it, and the
    // subclass is gone by now.
    if (respondsToMIDI_)
        enterUnmapper(false);
}

void QNL_Driver_MIDIResponder::SetRespondsToMIDI(bool on)
{
    if (on == respondsToMIDI_ || !keyset_)
        return;
    respondsToMIDI_ = on;
    enterUnmapper(on);
}

void QNL_Driver_MIDIResponder::SetControl(QNL_DriverControl* control)
{
    // Out of the old keyset's unmapper before the move, into the new one's
    // after it; the flag stays as it was.
    if (respondsToMIDI_)
        enterUnmapper(false);
    if (control)
        keyset_ = control->Keyset();
    // The control is set before registering again because AddResponder asks for StatusBytes, which
    // a subclass may derive from it. Without a keyset the flag drops to false, as there is no
    // unmapper to enter.
    control_ = control;
    respondsToMIDI_ = respondsToMIDI_ && keyset_;
    if (respondsToMIDI_)
        enterUnmapper(true);
}

void QNL_Driver_MIDIResponder::enterUnmapper(bool on)
{
    QNL_Driver_MIDIUnampper* u = unmapper();
    if (!u)
        return;
    if (on)
        u->AddResponder(this);
    else
        u->RemoveResponder(this);
}

QNL_Driver_MIDIUnampper* QNL_Driver_MIDIResponder::unmapper() const
{
    return keyset_ ? keyset_->Unmapper() : nullptr;
}

bool QNL_Driver_MIDIResponder::layerIsSelected() const
{
    if (!control_)
        return true;
    const QNL_DriverLayer* layer = control_->Layer();
    return layer && keyset_ && layer->LayerIndex() == keyset_->SelectedLayerIndex();
}

// Message 90 3C 7F against template 90 3C F1 yields 7F. A template without a placeholder that
// matches exactly yields 0, which is still a match, so callers must test the optional and not the
// value. Where several placeholders differ from the message, the last one's byte is kept.
std::optional<std::uint8_t> QNL_Driver_MIDIResponder::MatchTemplate(std::span<const std::uint8_t> message,
                                                                   std::span<const std::uint8_t> templ)
{
    if (templ.empty() || message.size() != templ.size())
        return std::nullopt;
    std::uint8_t value = 0;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        if (message[i] == templ[i])
            continue;
        if (templ[i] != kValuePlaceholder)
            return std::nullopt;
        value = message[i];
    }
    return value;
}

std::uint32_t QNL_Driver_MIDIResponder::UnmapMessage(std::span<const std::uint8_t> message,
                                                     std::span<std::uint8_t> out)
{
    if (!layerIsSelected() || !OkayToUnmap() || UnmappedMessageLength() > out.size())
        return 0;
    std::array<std::uint8_t, kTemplateRoom> templ;
    // A length of 0 leaves an empty template, which MatchTemplate rejects, so a subclass with
    // nothing to recognise gives no answer.
    const std::uint32_t templLength = MappedMessage(templ);
    if (templLength > templ.size())
        return 0;
    const auto value = MatchTemplate(message, std::span(templ).first(templLength));
    if (!value)
        return 0;
    const std::uint32_t n = UnmappedMessage(*value, out);
    return n <= out.size() ? n : 0;
}
