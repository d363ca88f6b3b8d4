/*
 * Splits a button's text into three padded lines and sends one message for each; panel buttons add
 * a bank check and an icon alternative. Activate() prepares the screen mode and then calls
 * Display(), which picks the text and hands it to DisplaySub(). Display() is virtual, so when a
 * panel button in the shown bank is activated, the base Activate() comes back to the panel's own
 * Display(), where icon or text is chosen.
 */
#include "driver/model/QNL_Driver_LCDButtonDisplayControl.h"

#include "driver/actions/QNL_DriverDisplayAction.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/model/FramoraCodec.h"
#include "driver/model/VYR7k_DriverKeyset.h"

#include <cstring>

namespace {

// Three lines of six spaces and two line feeds, 20 characters, which DisplaySub() splits into
// three full blank lines.
const char kBlankButtonText[] = "      \n      \n      ";
// What is taken from a default text: three lines and their separators.
constexpr std::size_t kDefaultChars = (QNL_Driver_LCDButtonDisplayControl::kLineWidth + 1)
    * QNL_Driver_LCDButtonDisplayControl::kLines;
constexpr std::uint32_t kLineMessageRoom = 256;
constexpr std::uint32_t kUnitMessageRoom = 64;
constexpr std::uint32_t kTextScreen = 0;

} // namespace

QNL_Driver_LCDButtonDisplayControl::QNL_Driver_LCDButtonDisplayControl(std::uint32_t type, const char* name,
                                                                       QNL_DriverModelData* model,
                                                                       QNL_DriverKeyset* keyset,
                                                                       QNL_DriverLayer* layer, unsigned group,
                                                                       unsigned index)
    : QNL_DriverDisplayControl(type, name, model, keyset, layer, group, index)
{
    SetInitialDefaultText(kBlankButtonText);
}

QNL_Driver_LCDButtonDisplayControl::QNL_Driver_LCDButtonDisplayControl(const platform::PlistDictionary& archive,
                                                                       QNL_DriverModelData* model,
                                                                       QNL_DriverKeyset* keyset,
                                                                       QNL_DriverLayer* layer, unsigned group,
                                                                       unsigned index)
    : QNL_DriverDisplayControl(archive, model, keyset, layer, group, index)
{
    SetInitialDefaultText(kBlankButtonText);
}

void QNL_Driver_LCDButtonDisplayControl::Activate()
{
    // The screen mode is dealt with first, so that the text sent by Display() arrives in the mode
    // it is meant for.
    if (Action())
        Action()->Activate();
    else
        SetTextMode();
    Display();
}

void QNL_Driver_LCDButtonDisplayControl::Display()
{
    DisplaySub(TextToShow(kBlankButtonText, kDefaultChars).c_str());
}

void QNL_Driver_LCDButtonDisplayControl::DisplaySub(const char* text)
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    // This must come before strlen, which needs a non-null text.
    if (!constants || !text || !IsOnSurface())
        return;
    const std::size_t length = std::strlen(text);
    std::size_t at = 0;
    for (std::uint32_t line = 0; line < kLines; ++line) {
        // A line ends at a line feed or at the end of the text; the
        // character after six shown ones is the separator and is skipped.
        char shown[kLineWidth + 1] = {};
        // A full line skips its seventh character whatever it is: "ABCDEFGH" loses the G, and the
        // next line starts with H.
        std::size_t step = kLineWidth + 1;
        bool ended = false;
        for (std::size_t i = 0; i < kLineWidth; ++i) {
            // Positions past the end read as a terminator instead of indexing the text, so a short
            // or empty text still yields three lines, the rest of them blank.
            const char c = at + i < length ? text[at + i] : '\0';
            // Only the first terminator may set the step. In "A\nB\n" the second line feed also
            // lies within the six characters looked at; counting it would make the step 4 and lose
            // the B.
            if (!ended && (c == '\n' || c == '\0')) {
                ended = true;
                step = i + 1;
            }
            shown[i] = ended ? ' ' : c;
        }
        std::uint8_t message[kLineMessageRoom];
        // Set afresh for each line, because the call receives its address and the result is used
        // as the message length.
        std::uint32_t messageLength = kLineMessageRoom;
        if (constants->DisplayGroupAndTextToOutgoingMIDIMessage(GroupIndex(), ControlIndex(), shown, message,
                                                                &messageLength, line, true))
            SendToSurface(std::span(message, std::min(messageLength, kLineMessageRoom)));
        // Never past the end of the text.
        at = std::min(at + step, length);
    }
}

// ---------------------------------------------------------------------------
// The panel's LCD buttons

QNL_Driver_FramoraLCDButtonDisplayControl::QNL_Driver_FramoraLCDButtonDisplayControl(
    std::uint32_t type, const char* name, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
    QNL_DriverLayer* layer, unsigned group, unsigned index)
    : QNL_Driver_LCDButtonDisplayControl(type, name, model, keyset, layer, group, index),
      bank_(index / kButtonsPerBank)
{
}

QNL_Driver_FramoraLCDButtonDisplayControl::QNL_Driver_FramoraLCDButtonDisplayControl(
    const platform::PlistDictionary& archive, QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
    QNL_DriverLayer* layer, unsigned group, unsigned index)
    : QNL_Driver_LCDButtonDisplayControl(archive, model, keyset, layer, group, index), bank_(index / kButtonsPerBank)
{
}

bool QNL_Driver_FramoraLCDButtonDisplayControl::IsInSelectedBank() const
{
    // The cast is made on each call and a null result counts as not selected, so under another
    // kind of keyset the button neither activates nor draws.
    const auto* keyset = dynamic_cast<const VYR7k_DriverKeyset*>(Keyset());
    return keyset && keyset->GetFramoraBank() == bank_;
}

void QNL_Driver_FramoraLCDButtonDisplayControl::SetAction(std::unique_ptr<QNL_DriverAction> action)
{
    // Action() must be read before the base call below replaces it. Only taking away an existing
    // action in the shown bank sends the text screen; swapping one action for another sends
    // nothing here.
    if (Action() && !action && IsInSelectedBank()) {
        std::uint8_t message[kUnitMessageRoom];
        const std::uint32_t length = VYR_Framora_GetScreenDefMessage(ControlIndex(), kTextScreen, message);
        SendToSurface(std::span(message, length));
    }
    QNL_Driver_LCDButtonDisplayControl::SetAction(std::move(action));
}

void QNL_Driver_FramoraLCDButtonDisplayControl::Activate()
{
    if (IsInSelectedBank())
        QNL_Driver_LCDButtonDisplayControl::Activate();
}

void QNL_Driver_FramoraLCDButtonDisplayControl::Display()
{
    // Needed here as well as in Activate(), since Display() can be called on its own.
    if (!IsInSelectedBank())
        return;
    // An icon action returns even when it yields no message, so its button never falls through to
    // text. With no display action the cast gives null and the text is drawn.
    if (const auto* icon = dynamic_cast<const QNL_DriverFramoraLCDButtonDisplayIconAction*>(DisplayAction())) {
        std::uint8_t message[kUnitMessageRoom];
        std::uint32_t length = kUnitMessageRoom;
        if (icon->GetIconMessage(message, &length))
            SendToSurface(std::span(message, length));
        return;
    }
    QNL_Driver_LCDButtonDisplayControl::Display();
}
