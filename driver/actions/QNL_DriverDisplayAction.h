// Display actions: the actions of displays. They never react to touches;
// they give the text their display shows (GetDisplayText, asked on every
// redraw), or for a panel LCD button a ROM icon, and some put their unit
// into the right screen mode when activated.
//
// Every class is built from a display-function dictionary of the archive
// and its display; the dictionary is read only in the constructor. Every
// text written into a caller's buffer respects the size the caller gives
// (at most size - 1 characters, then a terminating NUL) and the length is
// returned. Unit messages go to the surface only while the display is on
// it, and a message of length 0 is not sent.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverAction.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class PlistDictionary;
}

class QNL_DriverDisplayAction : public QNL_DriverAction {
public:
    using QNL_DriverAction::QNL_DriverAction;

    // Writes the text into buffer (size bytes, at least 1) and returns its
    // length; 0 means "nothing of its own" and the display shows its blank.
    virtual std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) = 0;
    // The display this action belongs to.
    virtual QNL_DriverControl* GetDisplay() const { return OwningControl(); }

protected:
    // Copies the first characters of text that fit, terminates and answers
    // their count; nothing with a size of 0.
    static std::uint32_t CopyText(const std::string& text, char* buffer, std::uint32_t size);
};

// The text actions of one-line LCDs and their subclasses.
class QNL_DriverLCDDisplayAction : public QNL_DriverDisplayAction {
public:
    using QNL_DriverDisplayAction::QNL_DriverDisplayAction;
};

// A fixed text ("QNLDisplayTxt"); a text of 128 bytes or more, or none,
// leaves it empty.
class QNL_DriverLCDTextDisplayAction : public QNL_DriverLCDDisplayAction {
public:
    static constexpr std::size_t kTextRoom = 128;

    QNL_DriverLCDTextDisplayAction(const platform::PlistDictionary& archive, QNL_DriverControl* display);
    std::uint32_t ActionType() const override;
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A fixed three-line text for an LCD button, lines separated by line feeds.
class QNL_DriverLCDButtonDisplayTextAction : public QNL_DriverLCDTextDisplayAction {
public:
    using QNL_DriverLCDTextDisplayAction::QNL_DriverLCDTextDisplayAction;
    std::uint32_t ActionType() const override;
};

// The same on the unit with rows of LCD buttons; activation sets the
// button's screen and its three lines to text.
class QNL_DriverSpanloLCDButtonDisplayTextAction final : public QNL_DriverLCDButtonDisplayTextAction {
public:
    using QNL_DriverLCDButtonDisplayTextAction::QNL_DriverLCDButtonDisplayTextAction;
    std::uint32_t ActionType() const override;
    void Activate() override;
};

// The same on the LCD-button panel; activation sets the button to text.
class QNL_DriverFramoraLCDButtonDisplayTextAction final : public QNL_DriverLCDButtonDisplayTextAction {
public:
    using QNL_DriverLCDButtonDisplayTextAction::QNL_DriverLCDButtonDisplayTextAction;
    std::uint32_t ActionType() const override;
    void Activate() override;
};

// One of the panel's ROM icons ("QNLIconIndex", 0 by default); activation
// sets the button to icon mode. It has no text: the panel display asks
// GetIconMessage instead.
class QNL_DriverFramoraLCDButtonDisplayIconAction final : public QNL_DriverDisplayAction {
public:
    QNL_DriverFramoraLCDButtonDisplayIconAction(const platform::PlistDictionary& archive,
                                                QNL_DriverControl* display);
    std::uint32_t ActionType() const override;
    void Activate() override;
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;
    // The icon message into buffer (room *length bytes on entry); false and
    // length 0 when there is none.
    bool GetIconMessage(std::uint8_t* buffer, std::uint32_t* length) const;
    std::int32_t IconIndex() const { return icon_; }

private:
    std::int32_t icon_ = 0;
};

// The user names of a run of controls ("QNLLayerIndex", "QNLGroupID",
// "QNLControlIndex", "QNLCount", "Width"; missing keys read 0) of the
// selected keyset, in cells of width / count characters: each name cut or
// padded to the cell less one, then a space. A control that does not exist
// adds nothing. No names, no cells (a count of 0, or cells narrower than
// one character) give width spaces (at most 64). At most 400 controls.
class QNL_DriverLCDControlNameDisplayAction : public QNL_DriverLCDDisplayAction {
public:
    static constexpr std::uint32_t kMaxCount = 400;
    static constexpr std::uint32_t kMaxBlank = 64;

    QNL_DriverLCDControlNameDisplayAction(const platform::PlistDictionary& archive, QNL_DriverControl* display);
    std::uint32_t ActionType() const override;
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;

    std::uint32_t LayerIndex() const { return layer_; }
    virtual std::uint32_t SourceControlGroup() const { return group_; }
    virtual std::uint32_t FirstSourceControl() const { return first_; }
    virtual std::uint32_t NumSourceControls() const { return count_; }
    std::uint32_t Width() const { return width_; }

private:
    std::uint32_t layer_ = 0;
    std::uint32_t group_ = 0;
    std::uint32_t first_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t width_ = 0;
};

// The names of a run of encoders; redrawn when one of them is renamed.
class QNL_DriverLCDEncoderNameDisplayAction final : public QNL_DriverLCDControlNameDisplayAction {
public:
    using QNL_DriverLCDControlNameDisplayAction::QNL_DriverLCDControlNameDisplayAction;
    // The control is one of the run.
    bool ListsControlName(std::uint32_t group, std::uint32_t control) const override;
};

// A panel LCD line ("QNLMode"): mode 1 shows the selected banks as
// "(parameter bank name: action bank name)", a missing name as P or F and
// the bank's number; any other mode lists the names of the parameter keys
// of the selected parameter bank.
class VYR7k_Driver_FramoraLCDDisplayButtonNameAction final : public QNL_DriverLCDControlNameDisplayAction {
public:
    static constexpr std::int32_t kBankNames = 1;

    VYR7k_Driver_FramoraLCDDisplayButtonNameAction(const platform::PlistDictionary& archive,
                                                   QNL_DriverControl* display);
    std::uint32_t ActionType() const override;
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;
    // The first control moves by 5 for each parameter bank of the selected
    // keyset.
    std::uint32_t FirstSourceControl() const override;

private:
    std::string BankNames() const;

    std::int32_t mode_ = 0;
};

// The encoder names on the three lines of an LCD button of the unit with
// rows of LCD buttons: line n shows the user name, cut or padded to 6, of
// the encoder with the display's own index in the line's source group
// ("QNLGroupID", an array of three); a line without a group, or whose
// encoder does not exist, shows six spaces. Activation sets the button's
// screen and lines to text.
class QNL_Driver_SpanloDisplayEncoderNameAction final : public QNL_DriverLCDDisplayAction {
public:
    static constexpr std::uint32_t kLines = 3;
    static constexpr std::int32_t kNoGroup = -1;

    QNL_Driver_SpanloDisplayEncoderNameAction(const platform::PlistDictionary& archive, QNL_DriverControl* display);
    std::uint32_t ActionType() const override;
    void Activate() override;
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;

    // Lines past the third answer the first line's group.
    std::int32_t SourceEncoderGroupForLine(std::uint32_t line) const;
    std::uint32_t DisplayIndex() const { return display_; }
    std::uint32_t DisplayWidth() const { return kWidth; }

private:
    static constexpr std::uint32_t kWidth = 6;

    std::uint32_t layer_ = 0;
    std::array<std::int32_t, kLines> groups_ {kNoGroup, kNoGroup, kNoGroup};
    std::uint32_t display_ = 0;
};

