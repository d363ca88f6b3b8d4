// Key-sequence actions: the control makes the driver type a list of
// keystrokes. A button has one sequence; trackballs, encoders, the jog
// wheel and the shuttle ring have one sequence per direction.
//
// Sequences are values: every keystroke belongs to the one sequence that
// holds it, so copies of an action never share a keystroke. The sequence
// helpers are the operations the key-sequence page edits with.
#pragma once

#include "editor/model/QNLAction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Plist;
}

namespace editor {

// Modifier masks of captured key events, as stored in the archive.
namespace modifier_flag {
inline constexpr std::uint32_t kShift = 0x20000;
inline constexpr std::uint32_t kControl = 0x40000;
inline constexpr std::uint32_t kOption = 0x80000;
inline constexpr std::uint32_t kCommand = 0x100000;
} // namespace modifier_flag

class QNLKeystrokeElement {
public:
    QNLKeystrokeElement() = default;
    // The key code keeps its low 16 bits.
    QNLKeystrokeElement(std::optional<std::string> character, std::uint32_t keyCode, std::uint32_t modifierFlags);
    // The keystroke dictionary; absent keys read as none, 0 and 0.
    static QNLKeystrokeElement fromArchive(const platform::PlistDictionary& archive);
    void writeTo(platform::PlistDictionary& archive) const;

    // The key's name for the user (the typed character or a key name).
    const std::optional<std::string>& character() const { return character_; }
    std::uint16_t keyCode() const { return keyCode_; }
    std::uint32_t modifierFlags() const { return modifierFlags_; }
    void setModifierFlags(std::uint32_t flags) { modifierFlags_ = flags; }

    bool operator==(const QNLKeystrokeElement&) const = default;

private:
    std::optional<std::string> character_;
    std::uint16_t keyCode_ = 0;
    std::uint32_t modifierFlags_ = 0;
};

using KeySequence = std::vector<QNLKeystrokeElement>;

class QNLKeySequenceAction : public QNLAction {
public:
    float delay() const { return delay_; }
    void setDelay(float delay) { delay_ = delay; }
    bool repeat() const { return repeat_; }
    void setRepeat(bool repeat) { repeat_ = repeat; }

    void writeTo(platform::PlistDictionary& archive) const override;

    // Sequence helpers. An index at or past the end names the last
    // keystroke; on an empty sequence the lookups give none and the
    // changes do nothing.
    static std::uint32_t countForSequence(const KeySequence& sequence);
    static void addKeystrokeWithKeyCodeAndModifiersToSequence(std::optional<std::string> character,
                                                              std::uint32_t keyCode, std::uint32_t modifierFlags,
                                                              KeySequence& sequence);
    static void addKeystrokeElementToSequence(const QNLKeystrokeElement* keystroke, KeySequence& sequence);
    static QNLKeystrokeElement* keystrokeAtIndexOfSequence(std::uint32_t index, KeySequence& sequence);
    static void setKeystrokeWithKeyCodeAndModifiersAtIndexForSequence(std::optional<std::string> character,
                                                                      std::uint32_t keyCode,
                                                                      std::uint32_t modifierFlags,
                                                                      std::uint32_t index, KeySequence& sequence);
    static void removeKeystrokeAtIndexFromSequence(std::uint32_t index, KeySequence& sequence);
    static platform::Plist archiveKeySequence(const KeySequence& sequence);
    // None, or a value that is not an array, gives an empty sequence.
    static KeySequence unarchiveKeySequence(const platform::Plist* archive);

protected:
    QNLKeySequenceAction() = default;
    explicit QNLKeySequenceAction(QNLControl* control) : QNLAction(control) {}
    // `initWithControl:delay:andRepeat:`.
    QNLKeySequenceAction(QNLControl* control, std::uint32_t delay, bool repeat);
    QNLKeySequenceAction(const QNLKeySequenceAction&) = default;

    void readArchive(const platform::PlistDictionary& archive) override;
    // "Key Sequence: ", the start of every key-sequence descriptor.
    static std::string descriptorPrefix();
    // Each keystroke's character and a blank; keystrokes without one add
    // nothing.
    static void appendCharacters(std::string& out, const KeySequence& sequence);

private:
    float delay_ = 0;
    bool repeat_ = false;
};

// 0x102: one sequence.
class QNLButtonKeySequenceAction : public QNLKeySequenceAction {
public:
    explicit QNLButtonKeySequenceAction(QNLControl* control = nullptr) : QNLKeySequenceAction(control) {}
    QNLButtonKeySequenceAction(QNLControl* control, std::uint32_t delay, bool repeat)
        : QNLKeySequenceAction(control, delay, repeat)
    {
    }

    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

    // The stored sequence itself; the key-sequence page edits it in place.
    KeySequence& sequence() { return sequence_; }
    const KeySequence& sequence() const { return sequence_; }
    void setSequence(KeySequence sequence) { sequence_ = std::move(sequence); }

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    KeySequence sequence_;
};

// One sequence per direction; the subclass names the directions.
class QNLMultipleKeySequenceAction : public QNLKeySequenceAction {
public:
    std::uint32_t numberOfDirections() const { return std::uint32_t(axisNames().size()); }
    // The direction's name; "none" for a direction past the last.
    std::string descriptorForAxis(std::uint32_t direction) const;

    // The stored sequence of a direction itself; none past the last.
    KeySequence* sequenceForDirection(std::uint32_t direction);
    const KeySequence* sequenceForDirection(std::uint32_t direction) const;
    // Stores a copy of `sequence`; passing the sequence already stored
    // there changes nothing; a direction past the last is ignored.
    void setSequenceForDirection(const KeySequence& sequence, std::uint32_t direction);
    const std::vector<KeySequence>& sequences() const { return sequences_; }
    void setSequences(std::vector<KeySequence> sequences) { sequences_ = std::move(sequences); }

    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    // Directions in the order the descriptor lists them.
    virtual std::vector<std::uint32_t> descriptorOrder() const;
    // An empty direction adds "none " to the descriptor.
    virtual bool describesEmptyDirections() const { return false; }
    virtual std::span<const char* const> axisNames() const = 0;

    QNLMultipleKeySequenceAction(QNLControl* control, std::uint32_t directions);
    QNLMultipleKeySequenceAction(QNLControl* control, std::uint32_t directions, std::uint32_t delay, bool repeat);
    QNLMultipleKeySequenceAction(const QNLMultipleKeySequenceAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::vector<KeySequence> sequences_;
};

// The four direction classes share one shape: their code, their axis
// names and the descriptor rules.
template <std::int32_t Code>
class QNLDirectionKeySequenceAction : public QNLMultipleKeySequenceAction {
public:
    explicit QNLDirectionKeySequenceAction(QNLControl* control = nullptr);
    QNLDirectionKeySequenceAction(QNLControl* control, std::uint32_t delay, bool repeat);
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override { return Code; }

protected:
    std::vector<std::uint32_t> descriptorOrder() const override;
    bool describesEmptyDirections() const override;
    std::span<const char* const> axisNames() const override { return axes(); }

private:
    static std::span<const char* const> axes();
};

using QNL4WayKeySequenceAction = QNLDirectionKeySequenceAction<0x302>;
using QNLEncoderKeySequenceAction = QNLDirectionKeySequenceAction<0x202>;
using QNLShuttleKeySequenceAction = QNLDirectionKeySequenceAction<0x402>;
using QNLJogKeySequenceAction = QNLDirectionKeySequenceAction<0x502>;

} // namespace editor
