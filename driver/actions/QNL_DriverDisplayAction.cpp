/*
 * Builds what the LCD displays show: fixed texts, a panel icon, and lists of control names.
 * Activate sends the screen definition to the surface through the action's display, while
 * GetDisplayText separately fills a buffer of the caller with the text. Control names are looked
 * up at each call and not stored, so a text follows the current keyset and banks. The name lists
 * read the selected keyset, but the bank names come from the keyset that owns the display. Texts
 * pass through CopyText, which cuts them to the buffer and terminates them.
 */
#include "driver/actions/QNL_DriverDisplayAction.h"

#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/model/FramoraCodec.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverLayer.h"
#include "driver/model/QNL_DriverModelData.h"
#include "driver/model/SpanloCodec.h"
#include "driver/model/VYR7k_DriverKeyset.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cstring>

namespace {

using C = QNL_DriverActionClass;
namespace keys = archive_keys;

// Screen definitions: text, or one of the panel's ROM icons.
constexpr std::uint32_t kTextScreen = 0;
constexpr std::uint32_t kIconScreen = 64;
// Room for one screen definition and three line definitions.
constexpr std::uint32_t kScreenRoom = 64;

// The panel's F keys (one per parameter bank) and their parameter keys
// (five per F key).
constexpr std::uint32_t kParamBankGroup = 38;
constexpr std::uint32_t kActionBankGroup = 39;
constexpr std::uint32_t kActionsPerParamBank = 5;
// The longest bank name shown.
constexpr std::size_t kBankNameChars = 17;

// A missing number reads as 0. A negative one wraps to a large unsigned value, -1 to 4294967295,
// so users of these fields need their own upper limits.
std::uint32_t ReadU32(const platform::PlistDictionary& archive, const char* key)
{
    return std::uint32_t(archive.number<std::int32_t>(key).value_or(0));
}

// Appends name cut or padded to `chars`, then one space, but never lets
// out grow past `limit`.
void AppendCell(std::string& out, const std::string& name, std::size_t chars, std::size_t limit)
{
    // This test also keeps the subtraction below from wrapping.
    if (out.size() >= limit)
        return;
    const std::size_t room = limit - out.size();
    // With chars 5 and plenty of room, "Exposure" becomes "Expos" and a space, and "Hue" becomes
    // "Hue" and three spaces. With only 2 characters of room left, "Exposure" adds "Ex" and no
    // space. The padding count cannot go negative, since shown is at most both chars and room.
    const std::size_t shown = std::min({name.size(), chars, room});
    out.append(name, 0, shown);
    out.append(std::min(chars, room) - shown, ' ');
    if (out.size() < limit)
        out.push_back(' ');
}

// The selected keyset's control at (layer, group, index), or null.
QNL_DriverControl* SelectedKeysetControl(std::uint32_t layer, std::uint32_t group, std::uint32_t index)
{
    // The selection is read at each call, so the same indexes can give another control after a
    // keyset switch. Callers must expect null.
    QNL_DriverModelData* model = QNL_DriverModelData::ModelData();
    return model ? model->ControlAt(model->SelectedKeysetIndex(), layer, group, index) : nullptr;
}

// The unit message to the surface through the action's display.
void SendToSurface(const QNL_DriverDisplayAction& action, const std::uint8_t* bytes, std::uint32_t length)
{
    // A message of length 0 is dropped, so callers can pass on a codec's result without testing it
    // first.
    if (const QNL_DriverControl* display = action.GetDisplay(); display && length != 0)
        display->SendToSurface(std::span(bytes, length));
}

std::uint32_t DisplayIndexOf(const QNL_DriverDisplayAction& action)
{
    // Index 0 also stands for a missing display. In the Activate methods this has no effect,
    // because SendToSurface sends nothing without a display.
    const QNL_DriverControl* display = action.GetDisplay();
    return display ? display->ControlIndex() : 0;
}

// Screen and line definitions of the unit with rows of LCD buttons for the
// action's display, all set to text, as one message.
void SendSpanloTextScreen(const QNL_DriverDisplayAction& action)
{
    const std::uint32_t display = DisplayIndexOf(action);
    std::uint8_t bytes[kScreenRoom];
    std::span<std::uint8_t> room(bytes);
    // length is both the bytes written so far and the offset of the next definition, so each codec
    // call gets only the room that is left. It must stay within kScreenRoom, or the subspan would
    // start past the end of the array.
    std::uint32_t length = VYR_Spanlo_GetScreenDefMessage(display, kTextScreen, room);
    for (std::uint32_t line = 0; line < QNL_Driver_SpanloDisplayEncoderNameAction::kLines; ++line)
        length += VYR_Spanlo_GetLineDefMessage(display, line, kTextScreen, room.subspan(length));
    SendToSurface(action, bytes, length);
}

} // namespace

// ---------------------------------------------------------------------------
// Base

std::uint32_t QNL_DriverDisplayAction::CopyText(const std::string& text, char* buffer, std::uint32_t size)
{
    // size counts the terminator, but the returned length does not: "Shadows" into a buffer of 4
    // writes "Sha" and a terminator and returns 3. With size 0 there is no room even for the
    // terminator, and size - 1 would wrap.
    if (size == 0 || !buffer)
        return 0;
    const auto n = std::uint32_t(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

// ---------------------------------------------------------------------------
// Fixed texts

QNL_DriverLCDTextDisplayAction::QNL_DriverLCDTextDisplayAction(const platform::PlistDictionary& archive,
                                                               QNL_DriverControl* display)
    : QNL_DriverLCDDisplayAction(display)
{
    const std::string* text = archive.string(keys::display_function::kText);
    // A text that does not fit together with its terminator is dropped whole, not cut, and so is
    // one with an embedded NUL, which would end early for a reader of C strings. In both cases
    // text_ keeps its default.
    if (text && text->size() < kTextRoom && text->find('\0') == std::string::npos)
        text_ = *text;
}

std::uint32_t QNL_DriverLCDTextDisplayAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::LCDTextDisplay);
}

std::uint32_t QNL_DriverLCDTextDisplayAction::GetDisplayText(char* buffer, std::uint32_t size)
{
    return CopyText(text_, buffer, size);
}

std::uint32_t QNL_DriverLCDButtonDisplayTextAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::LCDButtonDisplayText);
}

std::uint32_t QNL_DriverSpanloLCDButtonDisplayTextAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::SpanloLCDButtonDisplayText);
}

void QNL_DriverSpanloLCDButtonDisplayTextAction::Activate()
{
    SendSpanloTextScreen(*this);
}

std::uint32_t QNL_DriverFramoraLCDButtonDisplayTextAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::FramoraLCDButtonDisplayText);
}

void QNL_DriverFramoraLCDButtonDisplayTextAction::Activate()
{
    // One screen definition is the whole message here; unlike the Spanlo display, no line
    // definitions follow.
    std::uint8_t bytes[kScreenRoom];
    SendToSurface(*this, bytes, VYR_Framora_GetScreenDefMessage(DisplayIndexOf(*this), kTextScreen, bytes));
}

// ---------------------------------------------------------------------------
// Panel icon

QNL_DriverFramoraLCDButtonDisplayIconAction::QNL_DriverFramoraLCDButtonDisplayIconAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* display)
    : QNL_DriverDisplayAction(display), icon_(archive.number<std::int32_t>(keys::display_function::kIcon).value_or(0))
{
}

std::uint32_t QNL_DriverFramoraLCDButtonDisplayIconAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::FramoraLCDButtonDisplayIcon);
}

void QNL_DriverFramoraLCDButtonDisplayIconAction::Activate()
{
    std::uint8_t bytes[kScreenRoom];
    // This message only switches the display to the icon screen. The icon number is not part of it
    // and goes out through GetIconMessage.
    SendToSurface(*this, bytes, VYR_Framora_GetScreenDefMessage(DisplayIndexOf(*this), kIconScreen, bytes));
}

std::uint32_t QNL_DriverFramoraLCDButtonDisplayIconAction::GetDisplayText(char*, std::uint32_t)
{
    // The buffer stays untouched, without even a terminator, so a caller must go by the returned
    // 0.
    return 0;
}

bool QNL_DriverFramoraLCDButtonDisplayIconAction::GetIconMessage(std::uint8_t* buffer, std::uint32_t* length) const
{
    // length works both ways: on entry it holds the room in buffer, on return the bytes of the
    // message. A result of 0 bytes is reported as false.
    if (!buffer || !length)
        return false;
    *length = VYR_Framora_GetIconDataMessage(DisplayIndexOf(*this), std::uint32_t(icon_),
                                             std::span(buffer, *length));
    return *length != 0;
}

// ---------------------------------------------------------------------------
// Control-name lists

QNL_DriverLCDControlNameDisplayAction::QNL_DriverLCDControlNameDisplayAction(const platform::PlistDictionary& archive,
                                                                             QNL_DriverControl* display)
    : QNL_DriverLCDDisplayAction(display), layer_(ReadU32(archive, keys::common::kLayerIndex)),
      group_(ReadU32(archive, keys::common::kGroupID)), first_(ReadU32(archive, keys::common::kControlIndex)),
      count_(ReadU32(archive, keys::display_function::kCount)), width_(ReadU32(archive, keys::display_function::kWidth))
{
}

std::uint32_t QNL_DriverLCDControlNameDisplayAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::LCDEncoderNameDisplay);
}

std::uint32_t QNL_DriverLCDControlNameDisplayAction::GetDisplayText(char* buffer, std::uint32_t size)
{
    // Without this test, size - 1 would wrap and the limit would be no limit at all.
    if (size == 0)
        return 0;
    const std::size_t limit = size - 1;
    const std::uint32_t count = std::min(NumSourceControls(), kMaxCount);
    // The width is shared evenly and the remainder stays unused: width 42 for 5 controls gives
    // cells of 8, which is 7 characters of name and a space. A count of 0, or a width smaller than
    // the count, gives cell 0, and the loop adds nothing.
    const std::uint32_t cell = count ? width_ / count : 0;
    std::string names;
    for (std::uint32_t i = 0; cell != 0 && i < count && names.size() < limit; ++i)
        if (const QNL_DriverControl* control = SelectedKeysetControl(layer_, SourceControlGroup(), FirstSourceControl() + i))
            AppendCell(names, control->DisplayableName(), cell - 1, limit);
    // With no names the text is a run of blanks, not an empty string, unless the width is 0. The
    // cap matters because width_ comes unchecked from the archive and could ask for a huge string.
    if (names.empty())
        names.assign(std::min(width_, kMaxBlank), ' ');
    return CopyText(names, buffer, size);
}

bool QNL_DriverLCDEncoderNameDisplayAction::ListsControlName(std::uint32_t group, std::uint32_t control) const
{
    // The lower bound is tested first because the subtraction is unsigned: control 3 with first 5
    // would wrap. With first 8 and 4 controls, 8 to 11 match and 12 does not. The layer plays no
    // part in the answer.
    return SourceControlGroup() == group && FirstSourceControl() <= control
        && control - FirstSourceControl() < NumSourceControls();
}

VYR7k_Driver_FramoraLCDDisplayButtonNameAction::VYR7k_Driver_FramoraLCDDisplayButtonNameAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* display)
    : QNL_DriverLCDControlNameDisplayAction(archive, display),
      mode_(archive.number<std::int32_t>(keys::display_function::kMode).value_or(0))
{
}

std::uint32_t VYR7k_Driver_FramoraLCDDisplayButtonNameAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::VYR7kFramoraLCDDisplayButtonName);
}

std::uint32_t VYR7k_Driver_FramoraLCDDisplayButtonNameAction::FirstSourceControl() const
{
    QNL_DriverModelData* model = QNL_DriverModelData::ModelData();
    const auto* keyset = model ? dynamic_cast<const VYR7k_DriverKeyset*>(model->SelectedKeyset()) : nullptr;
    // A missing model or a selected keyset of another type counts as bank 0. Each bank moves the
    // list on by five keys: an archived first control of 0 becomes 10 in bank 2.
    const std::uint32_t paramBank = keyset ? keyset->GetFramoraParamBank() : 0;
    return QNL_DriverLCDControlNameDisplayAction::FirstSourceControl() + kActionsPerParamBank * paramBank;
}

std::uint32_t VYR7k_Driver_FramoraLCDDisplayButtonNameAction::GetDisplayText(char* buffer, std::uint32_t size)
{
    if (mode_ != kBankNames)
        return QNL_DriverLCDControlNameDisplayAction::GetDisplayText(buffer, size);
    return CopyText(BankNames(), buffer, size);
}

// Joins the names of the current parameter key and action key in parentheses. A key without a name
// is shown by its letter and its bank counted from 1: with p = 1 and a = 2, a parameter key named
// "Color" and an unnamed action key give "(Color: F3)".
std::string VYR7k_Driver_FramoraLCDDisplayButtonNameAction::BankNames() const
{
    const QNL_DriverControl* display = GetDisplay();
    const auto* keyset = display ? dynamic_cast<const VYR7k_DriverKeyset*>(display->Keyset()) : nullptr;
    std::string text = "(";
    if (!keyset)
        return text;
    const std::uint32_t p = keyset->GetFramoraParamBank();
    const std::uint32_t a = keyset->GetFramoraActionBank();
    const QNL_DriverControl* paramKey = keyset->ControlAt(LayerIndex(), kParamBankGroup, p);
    if (!paramKey)
        return text;
    const auto nameOr = [](const QNL_DriverControl& key, char letter, std::uint32_t bank) {
        const std::string& name = key.DisplayableName();
        return name.empty() ? letter + std::to_string(bank + 1) : name.substr(0, kBankNameChars);
    };
    // The action keys of all parameter banks are numbered in one row, five per bank, so action
    // bank 3 of parameter bank 2 is control 13.
    if (const QNL_DriverControl* actionKey = keyset->ControlAt(LayerIndex(), kActionBankGroup,
                                                               a + kActionsPerParamBank * p))
        text += nameOr(*paramKey, 'P', p) + ": " + nameOr(*actionKey, 'F', a);
    return text + ")";
}

// ---------------------------------------------------------------------------
// Encoder names on the LCD buttons of the unit with rows of them

QNL_Driver_SpanloDisplayEncoderNameAction::QNL_Driver_SpanloDisplayEncoderNameAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* display)
    : QNL_DriverLCDDisplayAction(display)
{
    // The display's own position selects the encoders: display 2 shows encoder 2 of each line's
    // group. Without a display both fields keep their defaults.
    if (display) {
        layer_ = display->Layer() ? display->Layer()->LayerIndex() : 0;
        display_ = display->ControlIndex();
    }
    const platform::PlistArray* groups = archive.array(keys::common::kGroupID);
    // Entries beyond kLines are ignored, and lines without an entry keep the default of groups_.
    // An entry that is not a number becomes kNoGroup, which leaves its line blank.
    for (std::size_t line = 0; groups && line < kLines && line < groups->size(); ++line)
        groups_[line] = (*groups)[line].number<std::int32_t>().value_or(kNoGroup);
}

std::uint32_t QNL_Driver_SpanloDisplayEncoderNameAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::SpanloDisplayEncoderName);
}

void QNL_Driver_SpanloDisplayEncoderNameAction::Activate()
{
    SendSpanloTextScreen(*this);
}

std::int32_t QNL_Driver_SpanloDisplayEncoderNameAction::SourceEncoderGroupForLine(std::uint32_t line) const
{
    return groups_[line < kLines ? line : 0];
}

std::uint32_t QNL_Driver_SpanloDisplayEncoderNameAction::GetDisplayText(char* buffer, std::uint32_t size)
{
    // Every line is six characters, so a missing name never moves the next
    // line up.
    std::string text;
    for (std::uint32_t line = 0; line < kLines; ++line) {
        const std::int32_t group = SourceEncoderGroupForLine(line);
        const QNL_DriverControl* encoder =
            group == kNoGroup ? nullptr : SelectedKeysetControl(layer_, std::uint32_t(group), display_);
        // The conditional makes a temporary string, and the reference keeps it alive until the end
        // of this pass of the loop.
        const std::string& name = encoder ? encoder->DisplayableName() : std::string();
        text.append(name, 0, std::min<std::size_t>(name.size(), kWidth));
        // Pads short names and blank lines to the full width: "Gain" gets two spaces, a missing
        // encoder six.
        text.append(kWidth - std::min<std::size_t>(name.size(), kWidth), ' ');
        // The newline only separates lines, so none follows the last. Three lines of six make 20
        // characters, and a buffer needs 21 to hold them uncut.
        if (line + 1 < kLines)
            text.push_back('\n');
    }
    return CopyText(text, buffer, size);
}
