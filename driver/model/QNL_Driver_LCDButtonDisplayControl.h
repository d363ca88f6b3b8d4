// QNL_Driver_LCDButtonDisplayControl: the three-line LCD inside an LCD
// button, six characters a line. Texts carry their lines separated by line
// feeds ("ABCDEF\nGHIJKL\nMNOPQR"); DisplaySub sends one display message
// per line, a line ending at a line feed or at the end of the text and
// filled with spaces. A line of six characters is followed by one more
// character that is not shown: the line feed in its place.
//
// QNL_Driver_FramoraLCDButtonDisplayControl: an LCD button of the
// LCD-button panel. It belongs to bank index / 40 and draws only while its
// keyset shows that bank; its action may show one of the panel's ROM icons
// instead of text.
//
// Driver run-loop thread only.
#pragma once

#include "driver/model/QNL_DriverDisplayControl.h"

class QNL_Driver_LCDButtonDisplayControl : public QNL_DriverDisplayControl {
public:
    static constexpr std::uint32_t kLineWidth = 6;
    static constexpr std::uint32_t kLines = 3;

    QNL_Driver_LCDButtonDisplayControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                       QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                       unsigned index);
    QNL_Driver_LCDButtonDisplayControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                       QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                       unsigned index);

    std::uint32_t DisplayWidth() const override { return kLineWidth; }
    // The action's activation (its unit's screen mode), or SetTextMode()
    // without one; then Display().
    void Activate() override;
    void Display() override;
    void DisplaySub(const char* text) override;
    // The displays that need a screen mode get it from their actions.
    virtual void SetTextMode() {}
};

class QNL_Driver_FramoraLCDButtonDisplayControl final : public QNL_Driver_LCDButtonDisplayControl {
public:
    static constexpr std::uint32_t kButtonsPerBank = 40;

    QNL_Driver_FramoraLCDButtonDisplayControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                              QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                              unsigned index);
    QNL_Driver_FramoraLCDButtonDisplayControl(const platform::PlistDictionary& archive, QNL_DriverModelData* model,
                                              QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                              unsigned index);

    // Removing the action puts the button back into text mode first.
    void SetAction(std::unique_ptr<QNL_DriverAction> action) override;
    // Activation and drawing happen only while the keyset shows the
    // button's bank, whose buttons share the surface's 40 positions.
    void Activate() override;
    // The icon of an icon action, else the text.
    void Display() override;
    std::uint32_t Bank() const { return bank_; }

private:
    bool IsInSelectedBank() const;

    std::uint32_t bank_;
};
