/*
 * Turns what a host writes to the emulated control surface's LCD and timecode display into display
 * messages for the surface. Both actions work alike: UnmapMessage checks a host message against
 * the device byte, stores its characters in text_ and answers with builder messages only while the
 * display's layer is selected. moveToDisplay sets the device byte from the keyset when the display
 * changes, and a device byte of 0 turns host input off. GetDisplayText serves redraws from the
 * same text_, so what arrives on an unselected layer is not lost.
 */
#include "driver/actions/QNL_DriverEmulationDisplayAction.h"

#include "driver/actions/QNL_DriverEmulationConstants.h"
#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/core/SurfaceFraming.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "driver/model/QNL_DriverModelData.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <array>

namespace keys = archive_keys;
using C = QNL_DriverActionClass;
using Constants = QNL_DriverEmulationConstants;

namespace {

constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kLCDText = 0x12, kTimecodeText = 0x10;
constexpr std::size_t kDeviceAt = 4, kCommandAt = 5;
// The shortest host messages read: the LCD text with its position and one
// character, the timecode text with one digit, the digit form.
constexpr std::size_t kShortestLCDText = 8, kShortestTimecodeText = 7, kDigitLength = 3;
// Room of one builder message.
constexpr std::uint32_t kMessageRoom = 128;

// A byte of a host text: anything below 0x80 other than the end.
bool isTextByte(std::uint8_t b)
{
    return b < 0x80;
}

// The size test comes first, so the header comparison and the two indexed reads stay inside the
// message; shortest must therefore be at least 6. A device byte of 0 means no emulation and
// matches nothing, even a message that carries 0 there.
bool isEmulationSysex(std::span<const std::uint8_t> message, std::uint8_t device, std::uint8_t command,
                      std::size_t shortest)
{
    const auto& header = Constants::kEmulationModeABSysexHeader;
    return message.size() >= shortest && device != 0
        && Constants::ByteStreamsMatch(message.data(), header.data(), std::uint32_t(header.size()))
        && message[kDeviceAt] == device && message[kCommandAt] == command;
}

// The builder's message for text on the display from start, within room;
// its length, 0 when there is none or it does not fit.
std::uint32_t buildDisplayMessage(const QNL_DriverControl& display, const std::string& text, std::uint32_t start,
                                  std::span<std::uint8_t> out)
{
    QNL_Driver_Constants* constants = QNL_Driver_Constants::DriverConstants();
    if (!constants)
        return 0;
    // Built in a local array, so out is written only once the whole message is known to fit.
    // length goes in as the room and is read back as the message's length.
    std::array<std::uint8_t, kMessageRoom> message {};
    std::uint32_t length = std::uint32_t(std::min<std::size_t>(out.size(), message.size()));
    if (!constants->DisplayGroupAndTextToOutgoingMIDIMessage(display.GroupIndex(), display.ControlIndex(),
                                                             text.c_str(), message.data(), start, &length, 0, true)
        || length > out.size() || length > message.size())
        return 0;
    std::copy_n(message.begin(), length, out.begin());
    return length;
}

// Moves a display action and its responder to the display; the device
// byte of the display's keyset's emulation mode, the responder registered
// exactly when there is one. Nothing when the display is the current one.
template <class Action>
void moveToDisplay(Action& action, QNL_DriverControl* display, std::uint8_t& deviceByte)
{
    if (display == action.OwningControl())
        return;
    // Qualified with the base class, because the plain call would enter the override that called
    // this function.
    action.QNL_DriverAction::SetOwningControl(display);
    action.SetControl(display);
    const QNL_DriverKeyset* keyset = display ? display->Keyset() : nullptr;
    deviceByte = keyset ? Constants::DeviceByteForMode(keyset->EmulationMode()) : 0;
    action.SetRespondsToMIDI(deviceByte != 0);
}

// Cuts the text to size - 1 so that the closing zero fits: a size of 5 gives at most 4 characters.
// The caller must keep start + length within text.
std::uint32_t copyText(const std::string& text, std::uint32_t start, std::uint32_t length, char* buffer,
                       std::uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    length = std::min(length, size - 1);
    std::copy_n(text.begin() + start, length, buffer);
    buffer[length] = '\0';
    return length;
}

} // namespace

// --- LCD ----------------------------------------------------------------

QNL_DriverLCDEmulationDisplayAction::QNL_DriverLCDEmulationDisplayAction(const platform::PlistDictionary& archive,
                                                                         QNL_DriverControl* display)
    : QNL_DriverLCDDisplayAction(display), QNL_Driver_MIDIResponder(display), text_(kTextLength, ' ')
{
    // Each key is read only after the one before it was readable; the first
    // encoder and the count serve the editor.
    const char* const chain[] = {keys::display_function::kSource, keys::common::kControlIndex,
                                 keys::display_function::kCount, keys::display_function::kWidth};
    // Zeros stand for whatever the chain does not reach. If the second key is unreadable, source_
    // keeps its value but width_ becomes 0, which gives an empty window.
    std::int32_t values[std::size(chain)] = {};
    for (std::size_t i = 0; i < std::size(chain); ++i) {
        const auto value = archive.number<std::int32_t>(chain[i]);
        if (!value)
            break;
        values[i] = *value;
    }
    source_ = values[0];
    width_ = std::uint32_t(values[3]);
    constexpr std::uint8_t kSecondLineOffset = 0x38;
    lineOffset_ = source_ == 1 ? kSecondLineOffset : 0;
    // moveToDisplay does nothing for the current display. Clearing the owner first makes the call
    // below set the device byte and the registration.
    QNL_DriverAction::SetOwningControl(nullptr);
    SetOwningControl(display);
}

std::uint32_t QNL_DriverLCDEmulationDisplayAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::LCDEmulationDisplay);
}

void QNL_DriverLCDEmulationDisplayAction::SetOwningControl(QNL_DriverControl* display)
{
    moveToDisplay(*this, display, deviceByte_);
}

std::vector<std::uint8_t> QNL_DriverLCDEmulationDisplayAction::StatusBytes() const
{
    return {kSysexStart};
}

// With a width of 56, a scroll amount of 0 gives 56 characters from 0, 10 gives the remaining 54
// from 10, and 60 is held at 55 with one character. A width of 0 gives length 0.
void QNL_DriverLCDEmulationDisplayAction::CalcScrollParameters(std::uint32_t& start, std::uint32_t& length) const
{
    const QNL_DriverControl* display = OwningControl();
    length = kTextLength;
    start = display && display->Keyset() ? display->Keyset()->GetEmulatedDisplayScrollAmount() : 0;
    start = std::min(start, kTextLength);
    // The test for a width above 0 keeps the unsigned width_ - 1 from wrapping around.
    if (start != 0 && width_ > 0 && start >= width_ - 1) {
        start = width_ - 1;
        length = 1;
    } else {
        length = std::min(length - start, width_);
    }
}

std::uint32_t QNL_DriverLCDEmulationDisplayAction::GetDisplayText(char* buffer, std::uint32_t size)
{
    std::uint32_t start = 0, length = 0;
    CalcScrollParameters(start, length);
    return copyText(text_, start, length, buffer, size);
}

// Measured by building a message for a full text of 64 blanks, so the figure follows the builder.
std::uint32_t QNL_DriverLCDEmulationDisplayAction::UnmappedMessageLength() const
{
    const QNL_DriverControl* display = OwningControl();
    std::array<std::uint8_t, kMessageRoom> out {};
    return display ? buildDisplayMessage(*display, std::string(kTextLength, ' '), 0, out) : 0;
}

std::uint32_t QNL_DriverLCDEmulationDisplayAction::UnmapMessage(std::span<const std::uint8_t> message,
                                                                std::span<std::uint8_t> out)
{
    constexpr std::size_t kPositionAt = 6;
    constexpr std::uint32_t kLineLength = 0x38, kCell = 7;
    const QNL_DriverControl* display = OwningControl();
    if (!display || !isEmulationSysex(message, deviceByte_, kLCDText, kShortestLCDText))
        return 0;
    const std::uint32_t p = message[kPositionAt];
    if (p < lineOffset_ || p >= lineOffset_ + kLineLength)
        return 0; // the other line's
    const std::uint32_t rel = p - lineOffset_, col = rel % kCell;

    // Widened: a blank after every seven host characters.
    std::string piece;
    // k counts from the column the text begins at, so blanks fall at cell ends and not after every
    // seventh character of the message: from column 2, ABCDEFG becomes "ABCDE FG". The end byte
    // 0xF7 stops the loop.
    for (std::size_t i = kPositionAt + 1, k = col; i < message.size() && piece.size() < kTextLength
         && isTextByte(message[i]);
         ++i, ++k) {
        if (k != 0 && k % kCell == 0)
            piece.push_back(' ');
        piece.push_back(char(message[i]));
    }
    const std::uint32_t start = rel / kCell * (kCell + 1) + col;
    if (start >= kTextLength)
        return 0;
    // Text past the end of the line is cut, not wrapped. A message without characters leaves n at
    // 0, compares equal below and sends nothing.
    std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(piece.size()), kTextLength - start);
    if (text_.compare(start, n, piece, 0, n) == 0)
        return 0; // nothing changed
    text_.replace(start, n, piece, 0, n);
    if (!layerIsSelected())
        return 0; // kept for the layer's next redraw

    std::uint32_t s0 = 0, l0 = 0;
    CalcScrollParameters(s0, l0);
    // Signed, because the stretch may begin left of the window. With s0 = 8, start = 6 and n = 5,
    // at is -2: two hidden characters are dropped, leaving 3 at window position 0.
    std::int64_t at = std::int64_t(start) - s0;
    if (at < 0) {
        if (at + n <= 0)
            return 0; // left of the window
        n = std::uint32_t(n + at);
        at = 0;
    }
    if (at >= width_)
        return 0; // right of the window
    n = std::min<std::uint32_t>(n, width_ - std::uint32_t(at));
    // The characters are read at their place in text_ but sent to their place in the window, so
    // only the first includes the scroll amount.
    return buildDisplayMessage(*display, text_.substr(s0 + std::uint32_t(at), n), std::uint32_t(at), out);
}

// --- timecode -------------------------------------------------------------

QNL_DriverTimecodeEmulationDisplayAction::QNL_DriverTimecodeEmulationDisplayAction(const platform::PlistDictionary&,
                                                                                   QNL_DriverControl* display)
    : QNL_DriverDisplayAction(display), QNL_Driver_MIDIResponder(display), statusByte_(kControlChange)
{
    QNL_DriverAction::SetOwningControl(nullptr);
    SetOwningControl(display);
}

// The keyset holds a pointer to this action, which must not outlive it. If another action has
// taken the place since, that one stays.
QNL_DriverTimecodeEmulationDisplayAction::~QNL_DriverTimecodeEmulationDisplayAction()
{
    if (QNL_DriverKeyset* keyset = Keyset(); keyset && keyset->EmulationTimecodeAction() == this)
        keyset->SetEmulationTimecodeAction(nullptr);
}

std::uint32_t QNL_DriverTimecodeEmulationDisplayAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::TimecodeEmulationDisplay);
}

void QNL_DriverTimecodeEmulationDisplayAction::SetOwningControl(QNL_DriverControl* display)
{
    // Read before the move, because Keyset() may differ afterwards and the old keyset must still
    // be told to let go.
    QNL_DriverKeyset* before = Keyset();
    moveToDisplay(*this, display, deviceByte_);
    if (before && before != Keyset() && before->EmulationTimecodeAction() == this)
        before->SetEmulationTimecodeAction(nullptr);
    if (display && Keyset()) {
        Keyset()->SetEmulationTimecodeAction(this);
        smpteBeatMode_ = Keyset()->EmulationSMPTEBeatMode();
    }
}

std::uint32_t QNL_DriverTimecodeEmulationDisplayAction::GetDisplayText(char* buffer, std::uint32_t size)
{
    return copyText(text_, 0, std::uint32_t(text_.size()), buffer, size);
}

std::vector<std::uint8_t> QNL_DriverTimecodeEmulationDisplayAction::StatusBytes() const
{
    return {statusByte_, kSysexStart};
}

// Eight times the length of one digit message, measured with a sample digit at index 1.
std::uint32_t QNL_DriverTimecodeEmulationDisplayAction::UnmappedMessageLength() const
{
    constexpr std::uint32_t kDigits = 8;
    const QNL_DriverControl* display = OwningControl();
    std::array<std::uint8_t, kMessageRoom> out {};
    return display ? kDigits * buildDisplayMessage(*display, "0", 1, out) : 0;
}

// i must be 0 to 9. For example, 0x71 has the point bit and leaves 0x31, stored as "1."; 0x01 has
// no point and becomes 0x41, stored as "A ".
void QNL_DriverTimecodeEmulationDisplayAction::storeDigit(std::uint32_t i, std::uint8_t c)
{
    constexpr std::uint8_t kPointBit = 0x40, kCharacterBits = 0x3F, kLetters = 0x40;
    // The length tells whether the host has written: the initial text is shorter than 20, so the
    // first digit replaces it with blanks.
    if (text_.size() != kTextLength)
        text_.assign(kTextLength, ' ');
    const bool point = (c & kPointBit) != 0;
    c &= kCharacterBits;
    if (c < 0x20)
        c |= kLetters;
    text_[2 * i] = char(c);
    text_[2 * i + 1] = point ? '.' : ' ';
}

// A change to digit 0 or 9 is stored but sends nothing, because the range is clamped to 1..8.
// Messages are packed one behind the other, and the first that fails ends the run, so out holds
// only whole messages.
std::uint32_t QNL_DriverTimecodeEmulationDisplayAction::digitMessages(std::uint32_t first, std::uint32_t last,
                                                                      std::span<std::uint8_t> out) const
{
    const QNL_DriverControl* display = OwningControl();
    if (!display || text_.size() != kTextLength)
        return 0;
    std::uint32_t written = 0;
    for (std::uint32_t i = std::max(first, 1u); i <= std::min(last, 8u); ++i) {
        const std::uint32_t n = buildDisplayMessage(*display, text_.substr(2 * i, 2), i, out.subspan(written));
        if (n == 0)
            break;
        written += n;
    }
    return written;
}

std::uint32_t QNL_DriverTimecodeEmulationDisplayAction::UnmapMessage(std::span<const std::uint8_t> message,
                                                                     std::span<std::uint8_t> out)
{
    constexpr std::uint32_t kDigits = 10;
    if (isEmulationSysex(message, deviceByte_, kTimecodeText, kShortestTimecodeText)) {
        // Rightmost digit first, into a text of blanks.
        text_.assign(kTextLength, ' ');
        std::uint32_t next = kDigits; // digit index of the last one written
        // next ends at the leftmost digit written: three characters fill 9, 8 and 7, and the call
        // below sends 7 and 8. Characters after the tenth are ignored.
        for (std::size_t at = kCommandAt + 1; at < message.size() && next > 0 && isTextByte(message[at]); ++at)
            storeDigit(--next, message[at]);
        return layerIsSelected() ? digitMessages(next, kDigits - 1, out) : 0;
    }
    constexpr std::uint8_t kFirstDigitController = 0x40;
    // The status byte must match exactly, so control changes on other MIDI channels are passed
    // over.
    if (message.size() < kDigitLength || message[0] != statusByte_ || deviceByte_ == 0
        || message[1] < kFirstDigitController || message[1] >= kFirstDigitController + kDigits
        || !isTextByte(message[2]))
        return 0;
    // Controllers count from the right, digit indices from the left: 0x40 is digit 9, 0x43 digit 6
    // and 0x49 digit 0.
    const std::uint32_t i = kDigits - 1 - (message[1] - kFirstDigitController);
    storeDigit(i, message[2]);
    return layerIsSelected() ? digitMessages(i, i, out) : 0;
}

// No host message is being answered here, so the digits go straight to the output. The keyset must
// be the model's active one, otherwise its digits would appear over another keyset's.
void QNL_DriverTimecodeEmulationDisplayAction::RedrawDigits()
{
    const QNL_DriverControl* display = OwningControl();
    if (!display || !display->Model() || display->Model()->ActiveKeyset() != display->Keyset() || !layerIsSelected())
        return;
    std::array<std::uint8_t, kMessageRoom> out {};
    if (const std::uint32_t n = digitMessages(1, 8, out); n > 0)
        QNL_IOProcessor::DispatchOutputMessage(std::span(out).first(n));
}
