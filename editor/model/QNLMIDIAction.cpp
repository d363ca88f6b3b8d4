/*
 * Stores the MIDI bytes an action sends, describes them as text and moves them to and from a
 * property list. MIDIMessage does the clamping and zero filling, so the action classes hand it raw
 * pointers and sizes unchecked. QNL4WayMIDIAction keeps its horizontal message in the base class
 * and adds a second one for the vertical axis. Reading and writing run through the base classes
 * first, and the mode then decides whether message bytes take part: they are archived in custom
 * mode only.
 */
#include "editor/model/QNLMIDIAction.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TextFormat.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cstring>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistDictionary;

// Names of the trackball's axes in the mode-name table.
constexpr std::int32_t kHorizontalName = 3;
constexpr std::int32_t kVerticalName = 4;

std::string modeName(std::int32_t mode)
{
    const QNL_Constant_Server* server = QNL_Constant_Server::defaultConstantServer();
    // Without a constant server the name is empty, and the descriptors are still built around it.
    return server ? std::string(server->midiModeDescriptor(mode)) : std::string();
}

// A byte of a descriptor: the value placeholder by name, else in hex.
std::string describeByte(std::uint8_t byte, bool openSpacing)
{
    if (byte == kMIDIValuePlaceholder)
        return openSpacing ? " value" : "value ";
    return openSpacing ? " " + text::hexByte(byte) + " " : text::hexByte(byte) + " ";
}

// The trackball descriptor's bytes of one axis, or "none".
std::string describeAxis(const MIDIMessage& message)
{
    if (message.size() == 0)
        return "none ";
    std::string out;
    for (std::uint32_t i = 0; i < message.size(); ++i)
        out += describeByte(message.bytes()[i], false);
    return out;
}

void writeMessage(PlistDictionary& archive, const char* key, const MIDIMessage& message)
{
    // Copies size() bytes, not the whole buffer, so the zero filling stays out of the archive. An
    // empty message is written as empty data.
    archive.set(key, Plist::data(platform::PlistData(message.bytes().begin(),
                                                     message.bytes().begin() + message.size())));
}

} // namespace

// --- MIDIMessage

void MIDIMessage::set(const std::uint8_t* bytes, std::uint32_t size)
{
    bytes_.fill(0);
    // A null pointer gives an empty message whatever the size. The buffer is cleared before the
    // copy, so bytes of a longer earlier message cannot remain, and `bytes` must not point into
    // this same message.
    size_ = bytes ? std::min(size, kCapacity) : 0;
    if (size_)
        std::memcpy(bytes_.data(), bytes, size_);
}

void MIDIMessage::get(std::uint8_t* buffer, std::uint32_t& ioSize) const
{
    // All or nothing: a 3-byte message with room for 2 leaves the buffer untouched and reports 0.
    // An empty message reports 0 too.
    if (!buffer || size_ > ioSize) {
        ioSize = 0;
        return;
    }
    std::memcpy(buffer, bytes_.data(), size_);
    ioSize = size_;
}

// Growing the size uncovers what the buffer holds: after 3 bytes are set, going to 2 and back to 3
// brings the third byte back.
void MIDIMessage::setSize(std::uint32_t size) { size_ = std::min(size, kCapacity); }

// --- QNLMIDIAction

QNLMIDIAction::QNLMIDIAction(std::uint32_t mode, const std::uint8_t* bytes, std::uint32_t size, QNLControl* control)
    : QNLAction(control), midiMode_(mode)
{
    message_.set(bytes, size);
}

std::int32_t QNLMIDIAction::actionType() const { return action_type::kMIDI; }

std::optional<std::string> QNLMIDIAction::editorTabID() const { return "MIDI"; }

std::optional<std::string> QNLMIDIAction::actionDescriptor() const
{
    if (midiMode_ == midi_mode::kNative)
        return modeName(midi_mode::kNative);
    // The status byte is shown even for an empty message.
    const auto& bytes = message_.bytes();
    // Each mode other than native comes here, also 0, the mode of an action that was never given
    // one.
    std::string out = modeName(static_cast<std::int32_t>(midiMode_)) + ": " + text::hexByte(bytes[0]);
    if (message_.size() >= 2)
        out += describeByte(bytes[1], true);
    if (message_.size() == 3)
        out += describeByte(bytes[2], true);
    return out;
}

void QNLMIDIAction::writeTo(PlistDictionary& archive) const
{
    QNLAction::writeTo(archive);
    archive.set(archive_keys::midi_action::kMode, Plist::integer(midiMode_));
    if (midiMode_ == midi_mode::kCustom)
        writeMessage(archive, archive_keys::midi_action::kMessage, message_);
}

void QNLMIDIAction::readMessage(const PlistDictionary& archive, const char* key, MIDIMessage& message)
{
    const platform::PlistData* data = archive.data(key);
    // The clamp works on the full size before the cast to 32 bits, so a very large entry cannot
    // wrap to a small number. Absent data becomes null with size 0, which empties the message.
    const std::size_t size = data ? std::min<std::size_t>(data->size(), MIDIMessage::kArchivedMax) : 0;
    message.set(data ? data->data() : nullptr, static_cast<std::uint32_t>(size));
}

void QNLMIDIAction::readArchive(const PlistDictionary& archive)
{
    QNLAction::readArchive(archive);
    // An absent mode reads as 0, which is neither native nor custom, so the message then keeps its
    // present bytes.
    midiMode_ = archive.number<std::uint32_t>(archive_keys::midi_action::kMode).value_or(0);
    if (midiMode_ == midi_mode::kCustom)
        readMessage(archive, archive_keys::midi_action::kMessage, message_);
}

// --- QNL4WayMIDIAction

QNL4WayMIDIAction::QNL4WayMIDIAction(std::uint32_t mode, const std::uint8_t* hBytes, std::uint32_t hSize,
                                     const std::uint8_t* vBytes, std::uint32_t vSize, QNLControl* control)
    : QNLMIDIAction(mode, hBytes, hSize, control)
{
    message2_.set(vBytes, vSize);
}

std::unique_ptr<QNLAction> QNL4WayMIDIAction::clone() const { return std::make_unique<QNL4WayMIDIAction>(*this); }

std::int32_t QNL4WayMIDIAction::actionType() const { return action_type::kFourWayMIDI; }

const MIDIMessage& QNL4WayMIDIAction::messageForAxis(std::uint32_t axis) const
{
    return axis == kHorizontal ? message() : message2_;
}

void QNL4WayMIDIAction::setMidiMessageWithSizeForAxis(const std::uint8_t* bytes, std::uint32_t size,
                                                      std::uint32_t axis)
{
    // Must split the axes exactly as messageForAxis does, so that what is set for axis 2, say, is
    // read back from the same vertical message.
    if (axis == kHorizontal)
        setMidiMessageWithSize(bytes, size);
    else
        message2_.set(bytes, size);
}

std::optional<std::string> QNL4WayMIDIAction::actionDescriptor() const
{
    if (midiMode() == midi_mode::kNative)
        return modeName(midi_mode::kNative);
    // Each mode but native is labelled custom here, unlike in the base class, which looks up the
    // name of the mode itself.
    return modeName(midi_mode::kCustom) + ": " + modeName(kHorizontalName) + " - " + describeAxis(message())
        + modeName(kVerticalName) + " - " + describeAxis(message2_);
}

void QNL4WayMIDIAction::writeTo(PlistDictionary& archive) const
{
    QNLMIDIAction::writeTo(archive);
    if (midiMode() == midi_mode::kCustom)
        writeMessage(archive, archive_keys::midi_action::kMessage2, message2_);
}

void QNL4WayMIDIAction::readArchive(const PlistDictionary& archive)
{
    // The base call loads the mode, so it has to come before the test below, which would otherwise
    // judge by the old mode.
    QNLMIDIAction::readArchive(archive);
    if (midiMode() == midi_mode::kCustom)
        readMessage(archive, archive_keys::midi_action::kMessage2, message2_);
}

} // namespace editor
