// MIDI actions: the control sends a MIDI message to host applications,
// either its own (native mode) or stored bytes (custom mode). A trackball
// has one message per axis: 0 horizontal, any other axis vertical.
//
// A message lives in a 4-byte buffer whose unused bytes are zero; sizes
// above 4 are clamped to 4 (to 3 when read from an archive, the longest
// message the MIDI page builds).
#pragma once

#include "editor/model/QNLAction.h"

#include <array>
#include <cstdint>

namespace editor {

namespace midi_mode {
inline constexpr std::uint32_t kNative = 1;
inline constexpr std::uint32_t kCustom = 2;
} // namespace midi_mode

// A data byte that stands for the control's current value.
inline constexpr std::uint8_t kMIDIValuePlaceholder = 0xF1;

// One stored message.
class MIDIMessage {
public:
    static constexpr std::uint32_t kCapacity = 4;
    static constexpr std::uint32_t kArchivedMax = 3;

    void set(const std::uint8_t* bytes, std::uint32_t size);
    // `getMidiMessage:ioBufferSize:`: copies the message and sets ioSize to
    // its length when it fits in ioSize bytes, else sets ioSize to 0.
    void get(std::uint8_t* buffer, std::uint32_t& ioSize) const;
    // Keeps the bytes; the size is clamped.
    void setSize(std::uint32_t size);
    std::uint32_t size() const { return size_; }
    const std::array<std::uint8_t, kCapacity>& bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, kCapacity> bytes_ {};
    std::uint32_t size_ = 0;
};

class QNLMIDIAction : public QNLAction {
public:
    std::int32_t actionType() const override;
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

    std::uint32_t midiMode() const { return midiMode_; }
    void setMidiMode(std::uint32_t mode) { midiMode_ = mode; }
    std::uint32_t messageSize() const { return message_.size(); }
    void setMessageSize(std::uint32_t size) { message_.setSize(size); }
    void setMidiMessageWithSize(const std::uint8_t* bytes, std::uint32_t size) { message_.set(bytes, size); }
    void getMidiMessageIoBufferSize(std::uint8_t* buffer, std::uint32_t& ioSize) const { message_.get(buffer, ioSize); }
    const MIDIMessage& message() const { return message_; }

protected:
    explicit QNLMIDIAction(QNLControl* control) : QNLAction(control) {}
    // `initWithMode:message:size:andControl:`.
    QNLMIDIAction(std::uint32_t mode, const std::uint8_t* bytes, std::uint32_t size, QNLControl* control);
    QNLMIDIAction(const QNLMIDIAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;
    static void readMessage(const platform::PlistDictionary& archive, const char* key, MIDIMessage& message);

private:
    std::uint32_t midiMode_ = 0;
    MIDIMessage message_;
};

// The one-message classes: 0x104 button, 0x204 encoder, 0x404 shuttle,
// 0x504 jog.
template <std::int32_t Code>
class QNLOneMessageMIDIAction : public QNLMIDIAction {
public:
    explicit QNLOneMessageMIDIAction(QNLControl* control = nullptr) : QNLMIDIAction(control) {}
    QNLOneMessageMIDIAction(std::uint32_t mode, const std::uint8_t* bytes, std::uint32_t size, QNLControl* control)
        : QNLMIDIAction(mode, bytes, size, control)
    {
    }
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<QNLOneMessageMIDIAction>(*this); }
    std::int32_t actionType() const override { return Code; }
};

using QNLButtonMIDIAction = QNLOneMessageMIDIAction<0x104>;
using QNLEncoderMIDIAction = QNLOneMessageMIDIAction<0x204>;
using QNLShuttleMIDIAction = QNLOneMessageMIDIAction<0x404>;
using QNLJogMIDIAction = QNLOneMessageMIDIAction<0x504>;

// 0x304: the trackball, with a message per axis.
class QNL4WayMIDIAction : public QNLMIDIAction {
public:
    static constexpr std::uint32_t kHorizontal = 0;
    static constexpr std::uint32_t kVertical = 1;

    explicit QNL4WayMIDIAction(QNLControl* control = nullptr) : QNLMIDIAction(control) {}
    // `initWithMode:hMessage:hSize:vMessage:vSize:andControl:`.
    QNL4WayMIDIAction(std::uint32_t mode, const std::uint8_t* hBytes, std::uint32_t hSize, const std::uint8_t* vBytes,
                      std::uint32_t vSize, QNLControl* control);

    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

    std::uint32_t messageSizeForAxis(std::uint32_t axis) const { return messageForAxis(axis).size(); }
    void getMidiMessageIoBufferSizeForAxis(std::uint8_t* buffer, std::uint32_t& ioSize, std::uint32_t axis) const
    {
        messageForAxis(axis).get(buffer, ioSize);
    }
    void setMidiMessageWithSizeForAxis(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t axis);
    std::uint32_t messageSize2() const { return message2_.size(); }
    void setMessageSize2(std::uint32_t size) { message2_.setSize(size); }
    // The per-axis view: computed on each call, so copies never point
    // into another object.
    const MIDIMessage& messageForAxis(std::uint32_t axis) const;

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    MIDIMessage message2_;
};

} // namespace editor
