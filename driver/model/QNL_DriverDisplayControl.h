// QNL_DriverDisplayControl: a text display of a layer: an LCD line, the
// timecode display, and the one-line LCDs of the LCD-button panel. (The
// three-line LCD buttons are in QNL_Driver_LCDButtonDisplayControl.)
//
// A display shows the text of its display action when it has one and that
// text is not empty, else its default text (cut to the display's size),
// which the driver keeps and which client applications' display messages
// change (SetDefaultTextToDisplay), else blanks of its width. Display() builds
// that text and DisplaySub() sends it through the driver constants' display
// message; like a lamp, the text reaches the surface only while the
// display's keyset and layer drive it.
//
// An LCD line can be overridden for a while with a temporary text (the
// keyset's OverrideDisplayWithText): the text goes out at once and
// Display() stays silent until ClearOverride().
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverControl.h"

#include <string>

class QNL_DriverDisplayAction;

class QNL_DriverDisplayControl : public QNL_DriverControl {
public:
    // Room of the text asked from the action.
    static constexpr std::uint32_t kTextRoom = 256;
    // Room of one display message.
    static constexpr std::uint32_t kMessageRoom = 128;
    // The widest blank.
    static constexpr std::uint32_t kMaxBlank = 63;

    QNL_DriverDisplayControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                             QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index);
    QNL_DriverDisplayControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                             QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index);

    // The base's replacement, then the display action follows it, and the
    // display is activated (the new action's Activate, then Display).
    void SetAction(std::unique_ptr<QNL_DriverAction> action) override;
    void Display() override;
    bool SetDefaultTextToDisplay(const std::string& text) override;

    // The keyset's emulated scroll amount changed.
    virtual void EmulationScrollAmountChanged() {}
    virtual std::uint32_t DisplayWidth() const = 0;
    // Sends text as the display's message.
    virtual void DisplaySub(const char* text);

    const std::string& DefaultText() const { return defaultText_; }
    // The action as a display action, or null.
    QNL_DriverDisplayAction* DisplayAction() const { return displayAction_; }

protected:
    // The text Display() shows: the action's when not empty, else the
    // default text's first `defaultChars` characters when it has any, else
    // `blank`.
    std::string TextToShow(const std::string& blank, std::size_t defaultChars) const;
    void SetInitialDefaultText(std::string text) { defaultText_ = std::move(text); }

private:
    QNL_DriverDisplayAction* displayAction_ = nullptr;
    std::string defaultText_;
};

// One of the console's LCD lines: 40 characters for lines 0 and 1, 24 for
// lines 2 to 5, none beyond (the surface then pads what it gets).
class QNL_DriverLCDDisplayControl : public QNL_DriverDisplayControl {
public:
    using QNL_DriverDisplayControl::QNL_DriverDisplayControl;

    std::uint32_t DisplayWidth() const override;
    // Silent while overridden.
    void Display() override;
    // Redraws the line when it shows the host's emulated display.
    void EmulationScrollAmountChanged() override;
    // Shows text at once and holds it until ClearOverride().
    void OverrideWithText(const std::string& text);
    // Ends the override; the caller redraws.
    void ClearOverride() { overridden_ = false; }
    bool IsOverridden() const { return overridden_; }

private:
    bool overridden_ = false;
    std::string overrideText_;
};

// An LCD line of the LCD-button panel: 40 characters whatever its index.
class QNL_Driver_FramoraLCDDisplayControl final : public QNL_DriverLCDDisplayControl {
public:
    using QNL_DriverLCDDisplayControl::QNL_DriverLCDDisplayControl;
    std::uint32_t DisplayWidth() const override { return 40; }
};

// The console's timecode display. The surface shows a text of exactly 11
// characters (hh:mm:ss:ff) as its eight digits and any other text as
// zeros; the default text " 01:00:00:00 " is such another text.
class QNL_DriverTimecodeDisplayControl final : public QNL_DriverDisplayControl {
public:
    QNL_DriverTimecodeDisplayControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                     QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index);
    QNL_DriverTimecodeDisplayControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                     QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group, unsigned index);
    std::uint32_t DisplayWidth() const override { return 20; }
};
