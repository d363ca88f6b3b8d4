/*
 * Chooses the text of a display and sends it as a surface message. The text comes from the display
 * action if it supplies one, else from the stored default, else from blanks. The action pointer is
 * a typed view of the action the base class owns and has to follow each change of it. LCD lines
 * can replace this choice with an override text, and the timecode display starts with its own
 * default.
 */
#include "driver/model/QNL_DriverDisplayControl.h"

#include "driver/actions/QNL_DriverDisplayAction.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"

#include <algorithm>

namespace {

// A display's default text until a client writes one.
const std::string kInitialDefaultText(40, ' ');
const char kTimecodeDefaultText[] = " 01:00:00:00 ";

// Gives null for no action and for an action of another kind; both make the display fall back to
// its default text.
QNL_DriverDisplayAction* AsDisplayAction(QNL_DriverAction* action)
{
    return dynamic_cast<QNL_DriverDisplayAction*>(action);
}

} // namespace

QNL_DriverDisplayControl::QNL_DriverDisplayControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                                   QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                                   unsigned index)
    : QNL_DriverControl(type, name, model, keyset, layer, group, index, true), defaultText_(kInitialDefaultText)
{
}

QNL_DriverDisplayControl::QNL_DriverDisplayControl(const platform::PlistDictionary& archive,
                                                   QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                                                   QNL_DriverLayer* layer, unsigned group, unsigned index)
    : QNL_DriverControl(archive, model, keyset, layer, group, index, true), displayAction_(AsDisplayAction(Action())),
      defaultText_(kInitialDefaultText)
{
}

void QNL_DriverDisplayControl::SetAction(std::unique_ptr<QNL_DriverAction> action)
{
    QNL_DriverControl::SetAction(std::move(action));
    // The base call may have deleted the old action, so the typed pointer is refreshed before
    // Activate(), whose Display() reads through it.
    displayAction_ = AsDisplayAction(Action());
    Activate();
}

std::string QNL_DriverDisplayControl::TextToShow(const std::string& blank, std::size_t defaultChars) const
{
    if (displayAction_) {
        char text[kTextRoom] = {};
        // A length of 0 means the action has no text and leads to the default below. Other lengths
        // are capped one short of the buffer.
        if (const std::uint32_t n = displayAction_->GetDisplayText(text, kTextRoom))
            return std::string(text, std::min(n, kTextRoom - 1));
    }
    // Only the default text is cut to the width: 40 characters on a 24-character line become 24.
    // The action's text is passed on uncut.
    return defaultText_.empty() ? blank : defaultText_.substr(0, defaultChars);
}

void QNL_DriverDisplayControl::Display()
{
    const std::string text = TextToShow(std::string(std::min(DisplayWidth(), kMaxBlank), ' '), DisplayWidth());
    DisplaySub(text.c_str());
}

void QNL_DriverDisplayControl::DisplaySub(const char* text)
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    // The message is built only for a display on the surface; the text is worked out again when
    // the display is next activated.
    if (!constants || !IsOnSurface())
        return;
    std::uint8_t message[kMessageRoom];
    std::uint32_t length = kMessageRoom;
    if (constants->DisplayGroupAndTextToOutgoingMIDIMessage(GroupIndex(), ControlIndex(), text, message, &length, 0,
                                                            true))
        SendToSurface(std::span(message, std::min(length, kMessageRoom)));
}

bool QNL_DriverDisplayControl::SetDefaultTextToDisplay(const std::string& text)
{
    if (text == defaultText_)
        return false;
    defaultText_ = text;
    return true;
}

// ---------------------------------------------------------------------------
// LCD lines

std::uint32_t QNL_DriverLCDDisplayControl::DisplayWidth() const
{
    if (ControlIndex() < 2)
        return 40;
    return ControlIndex() < 6 ? 24 : 0;
}

void QNL_DriverLCDDisplayControl::Display()
{
    // While the override holds, redraws such as the one from Activate() send nothing, so they
    // cannot replace the override text.
    if (!overridden_)
        QNL_DriverDisplayControl::Display();
}

void QNL_DriverLCDDisplayControl::EmulationScrollAmountChanged()
{
    // Other actions do not lead to a redraw here, and an override still blocks the one requested
    // below.
    if (Action() && Action()->ActionType() == QNL_DriverStandardActions::ActionTypeOfClass(QNL_DriverActionClass::LCDEmulationDisplay))
        Display();
}

void QNL_DriverLCDDisplayControl::OverrideWithText(const std::string& text)
{
    overrideText_ = text;
    overridden_ = true;
    // This goes straight to DisplaySub, because Display() is blocked once the flag is set. Off the
    // surface the text is stored but not sent.
    DisplaySub(overrideText_.c_str());
}

// ---------------------------------------------------------------------------
// The timecode display

QNL_DriverTimecodeDisplayControl::QNL_DriverTimecodeDisplayControl(std::uint32_t type, const char* name,
                                                                   QNL_DriverModelData* model,
                                                                   QNL_DriverKeyset* keyset, QNL_DriverLayer* layer,
                                                                   unsigned group, unsigned index)
    : QNL_DriverDisplayControl(type, name, model, keyset, layer, group, index)
{
    // The base constructor has filled the default with 40 spaces, so this has to run after it.
    SetInitialDefaultText(kTimecodeDefaultText);
}

QNL_DriverTimecodeDisplayControl::QNL_DriverTimecodeDisplayControl(const platform::PlistDictionary& archive,
                                                                   QNL_DriverModelData* model,
                                                                   QNL_DriverKeyset* keyset, QNL_DriverLayer* layer,
                                                                   unsigned group, unsigned index)
    : QNL_DriverDisplayControl(archive, model, keyset, layer, group, index)
{
    // The default text is not read from the archive here, so an archived display gets the same
    // start text as a fresh one.
    SetInitialDefaultText(kTimecodeDefaultText);
}
