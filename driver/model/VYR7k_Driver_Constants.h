// VYR7k_Driver_Constants: this console's hardware constants.
//
// Holds the console's message tables (lamp, ring and LED messages, the
// surface's own messages, display text templates), builds and reads the
// trackball ring colour and brightness messages of the colour-grading unit
// (trackballs 0..2) and the trackball unit (trackball 3), keeps the touch
// state of the 32 fader touch sensors and answers the console's limits.
// Messages follow the expander units' peripheral statuses at the moment of
// the call (all units absent while no status object exists).
//
// Lifetime: exactly one object, gDriverConstants, made by static
// initialisation when the driver is loaded; its constructor registers it as
// the interface's implementation. Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_Driver_Constants.h"
#include "driver/model/VYR7kSurfaceMessageTables.h"

class VYR7k_Driver_Constants final : public QNL_Driver_Constants {
public:
    VYR7k_Driver_Constants();
    ~VYR7k_Driver_Constants() override;
    VYR7k_Driver_Constants(const VYR7k_Driver_Constants&) = delete;
    VYR7k_Driver_Constants& operator=(const VYR7k_Driver_Constants&) = delete;

    bool ControlAndGroupToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t control, int value,
                                              std::uint8_t* out, std::uint32_t* length, bool on) override;
    bool ControlAndGroupToIncomingMIDIMessage(std::uint32_t group, std::uint32_t control, int value,
                                              std::uint8_t* out, std::uint32_t* length) override;
    bool DisplayGroupAndTextToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t display, const char* text,
                                                  std::uint8_t* out, std::uint32_t* length, std::uint32_t line,
                                                  bool) override;
    bool DisplayGroupAndTextToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t display, const char* text,
                                                  std::uint8_t* out, std::uint32_t start, std::uint32_t* length,
                                                  std::uint32_t line, bool) override;
    bool GetTrackballColorMessage(std::uint32_t trackball, std::uint32_t colour, std::uint8_t* out,
                                  std::uint32_t* length) override;
    bool TrackballColorMessageToColorAndTrackball(const std::uint8_t* message, std::uint32_t length,
                                                  std::uint32_t* colour, bool* on,
                                                  std::uint32_t* trackball) override;
    bool GetTrackballBrightnessMessage(std::uint32_t trackball, std::uint32_t brightness, std::uint8_t* out,
                                       std::uint32_t* length) override;
    bool TrackballBrightnessMessageToBrightnessAndTrackball(const std::uint8_t* message, std::uint32_t length,
                                                            std::uint32_t* brightness,
                                                            std::uint32_t* trackball) override;
    bool GetTextForDisplayFromMIDIMessage(std::uint32_t group, std::uint32_t display, const std::uint8_t* message,
                                          std::uint32_t length, std::string& text) override;
    std::uint32_t MaxControlsPerGroup() override;
    std::uint32_t MaxDisplaysPerGroup() override;
    std::uint32_t MaxChannels() override;
    std::uint8_t TouchSenseStateForChannel(std::uint32_t channel) override;
    void SetTouchSenseStateForChannel(std::uint32_t channel, std::uint8_t state) override;
    std::uint32_t MainDisplayGroupID() override;

private:
    std::uint8_t touchSense_[kTouchSenseChannels] = {};
};

extern VYR7k_Driver_Constants gDriverConstants;
