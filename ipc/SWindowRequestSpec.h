// SWindowRequestSpec: asks the background assistant for the position and size
// of a window of the frontmost application, by title.
//
// Payload: partial-match flag (u32: 1 = the title need only contain the name,
// 0 = it must equal it), then the window name as a C string; name length + 5
// bytes.
#pragma once

#include "ipc/SMessageSpec.h"

#include <string>
#include <vector>

class SWindowRequestSpec final : public SMessageSpec {
public:
    SWindowRequestSpec() = default;
    // The name is taken up to its first NUL, if it holds one.
    SWindowRequestSpec(std::string windowName, bool partialMatch);

    // Empty for a record that was neither built from values nor read.
    std::span<const std::uint8_t> Serialize() override;
    // At least 4 bytes, and the name must end with a NUL inside the payload.
    [[nodiscard]] bool Deserialize(std::span<const std::uint8_t> payload) override;
    // Computed from the contents: name length + 5.
    std::uint32_t SerialBufferSize() const override;

    const std::string& windowName() const { return windowName_; }
    bool partialMatch() const { return partialMatch_; }

private:
    std::string windowName_;
    bool partialMatch_ = false;
    std::vector<std::uint8_t> serialBuffer_;
};
