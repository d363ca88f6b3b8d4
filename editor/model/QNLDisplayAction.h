// Display functions: the action of a display decides what it shows. Each
// function holds what the driver needs to fill the display, builds the
// preview text that the editor's picture of the display shows, and
// describes itself for the inspector and the keyset summary.
//
// Functions that depend on the owning display (widths, name sources) take
// what they need from it when they are made and whenever it is set again.
// Name lists read their names from the keyset selected in the editor, at
// every text() call, so renaming a control changes every preview naming it.
// A function whose display or model is missing previews empty; none of
// them fails.
#pragma once

#include "editor/model/QNLAction.h"
#include "editor/model/QNLBuiltInAction.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace editor {

// The preview text of a display function: lines separated by line feeds;
// none for functions that show no text (icons, no function).
class QNLDisplayText {
public:
    virtual std::optional<std::string> text() const = 0;

protected:
    ~QNLDisplayText() = default;
};

// The preview of `action` when it is a display function; none otherwise.
std::optional<std::string> previewText(const QNLAction* action);

class QNLDisplayAction : public QNLAction, public QNLDisplayText {
protected:
    using QNLAction::QNLAction;
    QNLDisplayAction(const QNLDisplayAction&) = default;
};

// The base of the line functions.
class QNLLCDDisplayAction : public QNLDisplayAction {
protected:
    using QNLDisplayAction::QNLDisplayAction;
    QNLLCDDisplayAction(const QNLLCDDisplayAction&) = default;
};

// Custom text: one line of an LCD line, or one line of an LCD button per
// line of the text.
class QNLDisplayTextAction : public QNLLCDDisplayAction {
public:
    std::optional<std::string> text() const override { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    std::optional<std::string> editorTabID() const override;
    // Custom Text "the text".
    std::optional<std::string> actionDescriptor() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    explicit QNLDisplayTextAction(QNLControl* control) : QNLLCDDisplayAction(control) {}
    // `initWithControl:andText:`: the text is stored unchanged.
    QNLDisplayTextAction(QNLControl* control, std::optional<std::string> text)
        : QNLLCDDisplayAction(control), text_(std::move(text))
    {
    }
    QNLDisplayTextAction(const QNLDisplayTextAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::optional<std::string> text_;
};

// 0x100001: custom text of an LCD line, cut to the line's width whenever
// the owning display is set.
class QNLLCDDisplayTextAction : public QNLDisplayTextAction {
public:
    explicit QNLLCDDisplayTextAction(QNLControl* control = nullptr) : QNLDisplayTextAction(control) {}
    QNLLCDDisplayTextAction(QNLControl* control, std::optional<std::string> text)
        : QNLDisplayTextAction(control, std::move(text))
    {
    }
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<QNLLCDDisplayTextAction>(*this); }
    std::int32_t actionType() const override;
    void setOwningControl(QNLControl* control) override;
};

// 0x100401: the base of the LCD-button texts; never made on its own.
class QNLLCDButtonDisplayTextAction : public QNLDisplayTextAction {
public:
    std::int32_t actionType() const override;

protected:
    using QNLDisplayTextAction::QNLDisplayTextAction;
    QNLLCDButtonDisplayTextAction(const QNLLCDButtonDisplayTextAction&) = default;
};

// 0x100601 (LCD buttons of the unit with rows of LCD buttons) and
// 0x101001 (the panel's LCD buttons).
template <std::int32_t Code>
class QNLLCDButtonTextAction : public QNLLCDButtonDisplayTextAction {
public:
    explicit QNLLCDButtonTextAction(QNLControl* control = nullptr) : QNLLCDButtonDisplayTextAction(control) {}
    QNLLCDButtonTextAction(QNLControl* control, std::optional<std::string> text)
        : QNLLCDButtonDisplayTextAction(control, std::move(text))
    {
    }
    std::unique_ptr<QNLAction> clone() const override { return std::make_unique<QNLLCDButtonTextAction>(*this); }
    std::int32_t actionType() const override { return Code; }
};

using QNLSpanloLCDButtonDisplayTextAction = QNLLCDButtonTextAction<0x100601>;
using QNLFramoraLCDButtonDisplayTextAction = QNLLCDButtonTextAction<0x101001>;

// A list of control names in fields of equal width.
class QNLDisplayControlNameAction : public QNLLCDDisplayAction {
public:
    // Derives the source fields from the owning display, then lists the
    // names of the selected keyset's controls.
    std::optional<std::string> text() const override;
    void setOwningControl(QNLControl* control) override;
    void writeTo(platform::PlistDictionary& archive) const override;

    // Sets the five source fields from the owning display.
    virtual void getSourceControlInfoFromControl() const = 0;
    // The first index named for the current banks.
    virtual std::int32_t getFirstSourceControl() const { return firstSourceControl_; }
    // Whether a change of the control's user name changes this display.
    virtual bool needsUpdateForThisControl(const QNLControl* control) const;

    std::int32_t sourceLayer() const { return sourceLayer_; }
    void setSourceLayer(std::int32_t layer) { sourceLayer_ = layer; }
    std::int32_t sourceControlGroup() const { return sourceControlGroup_; }
    void setSourceControlGroup(std::int32_t group) { sourceControlGroup_ = group; }
    std::int32_t firstSourceControl() const { return firstSourceControl_; }
    void setFirstSourceControl(std::int32_t first) { firstSourceControl_ = first; }
    std::int32_t numSourceControls() const { return numSourceControls_; }
    void setNumSourceControls(std::int32_t count) { numSourceControls_ = count; }
    std::int32_t displayWidth() const { return displayWidth_; }
    void setDisplayWidth(std::int32_t width) { displayWidth_ = width; }

protected:
    explicit QNLDisplayControlNameAction(QNLControl* control) : QNLLCDDisplayAction(control) {}
    QNLDisplayControlNameAction(const QNLDisplayControlNameAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

    std::string nameList() const;
    // Source fields from a record of the surface description (all 0 when
    // there is none), the layer from the owning display.
    void setSource(std::int32_t group, std::int32_t first, std::int32_t count, std::int32_t width) const;

private:
    // The source follows the owning display, also inside text().
    mutable std::int32_t sourceLayer_ = 0;
    mutable std::int32_t sourceControlGroup_ = 0;
    mutable std::int32_t firstSourceControl_ = 0;
    mutable std::int32_t numSourceControls_ = 0;
    mutable std::int32_t displayWidth_ = 0;
};

// 0x100002 encoder names, 0x100006 button names of an LCD line.
template <std::int32_t Code>
class QNLLCDDisplayNameListAction : public QNLDisplayControlNameAction {
public:
    explicit QNLLCDDisplayNameListAction(QNLControl* control = nullptr);
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override { return Code; }
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    void getSourceControlInfoFromControl() const override;
};

using QNLLCDDisplayEncoderNameAction = QNLLCDDisplayNameListAction<0x100002>;
using QNLLCDDisplayButtonNameAction = QNLLCDDisplayNameListAction<0x100006>;

// 0x101100: the panel's LCD line: the names of the current parameter
// bank's buttons (mode 0) or the chosen F key and parameter (mode 1).
class QNLFramoraLCDDisplayButtonNameAction : public QNLDisplayControlNameAction {
public:
    static constexpr std::int32_t kParameterNames = 0;
    static constexpr std::int32_t kFKeyAndParameter = 1;

    explicit QNLFramoraLCDDisplayButtonNameAction(QNLControl* control = nullptr)
        : QNLFramoraLCDDisplayButtonNameAction(control, kParameterNames)
    {
    }
    // `initWithControl:andMode:`.
    QNLFramoraLCDDisplayButtonNameAction(QNLControl* control, std::int32_t mode);
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    std::optional<std::string> text() const override;
    void writeTo(platform::PlistDictionary& archive) const override;
    void getSourceControlInfoFromControl() const override;
    std::int32_t getFirstSourceControl() const override;
    bool needsUpdateForThisControl(const QNLControl* control) const override;

    std::int32_t lcdDisplayMode() const { return lcdDisplayMode_; }
    void setLcdDisplayMode(std::int32_t mode) { lcdDisplayMode_ = mode; }

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::string fKeyAndParameter() const;

    std::int32_t lcdDisplayMode_ = kParameterNames;
};

// An emulated display: shows what the host sends for one of the emulated
// surface's displays.
class QNLDisplayEmulationAction : public QNLLCDDisplayAction {
public:
    // The source's name: "LCD Line 1", "LCD Line 2" or "Pot Values".
    std::optional<std::string> text() const override { return text_; }
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    void setOwningControl(QNLControl* control) override;
    void writeTo(platform::PlistDictionary& archive) const override;

    std::int32_t displaySource() const { return displaySource_; }
    // A source outside 0 to 2 keeps the text as it is.
    void setDisplaySource(std::int32_t source);
    std::int32_t firstEncoder() const { return firstEncoder_; }
    void setFirstEncoder(std::int32_t first) { firstEncoder_ = first; }
    std::int32_t numEncoders() const { return numEncoders_; }
    void setNumEncoders(std::int32_t count) { numEncoders_ = count; }
    std::int32_t displayWidth() const { return displayWidth_; }
    void setDisplayWidth(std::int32_t width) { displayWidth_ = width; }

protected:
    explicit QNLDisplayEmulationAction(QNLControl* control) : QNLDisplayEmulationAction(control, 0) {}
    // `initWithControl:andSource:`.
    QNLDisplayEmulationAction(QNLControl* control, std::int32_t source);
    QNLDisplayEmulationAction(const QNLDisplayEmulationAction&) = default;
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    void takeShapeFromControl();

    std::optional<std::string> text_;
    std::int32_t displaySource_ = 0;
    std::int32_t firstEncoder_ = 0;
    std::int32_t numEncoders_ = 0;
    std::int32_t displayWidth_ = 0;
};

// 0x100003.
class QNLLCDDisplayEmulationAction : public QNLDisplayEmulationAction {
public:
    explicit QNLLCDDisplayEmulationAction(QNLControl* control = nullptr) : QNLDisplayEmulationAction(control) {}
    QNLLCDDisplayEmulationAction(QNLControl* control, std::int32_t source)
        : QNLDisplayEmulationAction(control, source)
    {
    }
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
};

// 0x100402: three lines of encoder names on an LCD-button display of the
// unit with rows of LCD buttons; line i names the control at the
// display's own index in group encoderGroupAtIndex(i) (-1: an empty line).
class QNLSpanloDisplayEncoderNameAction : public QNLLCDDisplayAction {
public:
    static constexpr std::int32_t kNoGroup = -1;
    static constexpr std::int32_t kLines = 3;
    static constexpr std::int32_t kWidth = 6;

    explicit QNLSpanloDisplayEncoderNameAction(QNLControl* control = nullptr)
        : QNLSpanloDisplayEncoderNameAction(control, kNoGroup, kNoGroup, kNoGroup)
    {
    }
    // `initWithControl:line1EncoderGroup:line2EncoderGroup:line3EncoderGroup:`.
    QNLSpanloDisplayEncoderNameAction(QNLControl* control, std::int32_t line1, std::int32_t line2,
                                      std::int32_t line3);
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    std::optional<std::string> text() const override;
    void setOwningControl(QNLControl* control) override;
    void writeTo(platform::PlistDictionary& archive) const override;

    // A line above 2 reads line 2; a negative line reads -1. Setting a line
    // outside 0 to 2 does nothing.
    std::int32_t encoderGroupAtIndex(std::int32_t line) const;
    void setEncoderGroupAtIndex(std::int32_t group, std::int32_t line);
    std::int32_t sourceLayer() const { return sourceLayer_; }
    std::int32_t displayIndex() const { return displayIndex_; }
    std::int32_t displayWidth() const { return displayWidth_; }

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    void takePlaceFromControl();

    std::array<std::int32_t, kLines> encoderGroups_;
    std::int32_t sourceLayer_ = 0;
    std::int32_t displayIndex_ = 0;
    std::int32_t displayWidth_ = kWidth;
};

// 0x100203: the emulated timecode display.
class QNLTimecodeDisplayEmulationAction : public QNLDisplayAction {
public:
    explicit QNLTimecodeDisplayEmulationAction(QNLControl* control = nullptr) : QNLDisplayAction(control) {}
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> editorTabID() const override;
    // Follows the emulation mode of the keyset selected in the editor.
    std::optional<std::string> actionDescriptor() const override;
    std::optional<std::string> text() const override;
};

// 0x101007: one of the icons stored in the panel's memory.
class QNLFramoraLCDButtonDisplayIconAction : public QNLDisplayAction {
public:
    explicit QNLFramoraLCDButtonDisplayIconAction(QNLControl* control = nullptr) : QNLDisplayAction(control) {}
    // `initWithControl:andIconIndex:`.
    QNLFramoraLCDButtonDisplayIconAction(QNLControl* control, std::int32_t icon)
        : QNLDisplayAction(control), romIcon_(icon)
    {
    }
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> editorTabID() const override;
    std::optional<std::string> actionDescriptor() const override;
    // None: the views draw the icon.
    std::optional<std::string> text() const override { return std::nullopt; }
    void writeTo(platform::PlistDictionary& archive) const override;

    std::int32_t romIcon() const { return romIcon_; }
    void setRomIcon(std::int32_t icon) { romIcon_ = icon; }

protected:
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    std::int32_t romIcon_ = 0;
};

// 9: "no display function" in the display messages to the driver.
class QNLNULLDisplayAction : public QNLDisplayAction {
public:
    explicit QNLNULLDisplayAction(QNLControl* control = nullptr) : QNLDisplayAction(control) {}
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> text() const override { return std::nullopt; }
};

// 0x100008: a built-in command of an LCD line.
class QNLBuiltInLCDDisplayAction : public QNLBuiltInAction, public QNLDisplayText {
public:
    explicit QNLBuiltInLCDDisplayAction(QNLControl* control = nullptr) : QNLBuiltInAction(control) {}
    QNLBuiltInLCDDisplayAction(QNLControl* control, const BuiltInCommand& command)
        : QNLBuiltInAction(control, command)
    {
    }
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    // "Selected Clip: ----" padded to the line's width.
    std::optional<std::string> text() const override;
};

// 0x100208: a built-in command of the timecode display.
class QNLBuiltInTimecodeDisplayAction : public QNLBuiltInAction, public QNLDisplayText {
public:
    explicit QNLBuiltInTimecodeDisplayAction(QNLControl* control = nullptr) : QNLBuiltInAction(control) {}
    QNLBuiltInTimecodeDisplayAction(QNLControl* control, const BuiltInCommand& command)
        : QNLBuiltInAction(control, command)
    {
    }
    std::unique_ptr<QNLAction> clone() const override;
    std::int32_t actionType() const override;
    std::optional<std::string> text() const override;
};

} // namespace editor
