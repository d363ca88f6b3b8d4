// VYR7kPeripheralStatus: how each of the three expander units that can also
// work alone is attached: the colour-grading unit (Irisyne), the LCD-button
// panel (Framora) and the trackball unit (Wayvern).
//
// The attachment decides which status byte and system-exclusive header a
// unit's messages carry, whether main-unit messages are decoded at all, how
// the surface is identified and whether the keep-alive runs. Every codec,
// builder and table reads the statuses at the moment of use, through
// Current() or CurrentPeripheralStatuses(), so a change that the editor
// sends applies to the next message.
//
// Lifetime: the model I/O processor owns the one instance as a member; the
// newest instance is the current one until it is destroyed, after which
// there is no current instance. Driver run loop only.
#pragma once

#include <cstdint>

class VYR7kPeripheralStatus {
public:
    // Status values, as stored by the editor and sent in QPSC.
    static constexpr std::uint32_t kAbsent = 0;
    static constexpr std::uint32_t kStandalone = 1;        // on the TCP link alone
    static constexpr std::uint32_t kThroughMainUnit = 2;
    static constexpr std::uint32_t kThroughIrisyne = 3;    // Wayvern only: behind a lone Irisyne unit

    // All absent; becomes current.
    VYR7kPeripheralStatus();
    // Becomes current.
    VYR7kPeripheralStatus(std::uint32_t irisyne, std::uint32_t framora, std::uint32_t wayvern);
    virtual ~VYR7kPeripheralStatus();
    VYR7kPeripheralStatus(const VYR7kPeripheralStatus&) = delete;
    VYR7kPeripheralStatus& operator=(const VYR7kPeripheralStatus&) = delete;

    std::uint32_t IrisyneStatus() const { return irisyne_; }
    std::uint32_t FramoraStatus() const { return framora_; }
    std::uint32_t WayvernStatus() const { return wayvern_; }
    void SetIrisyneStatus(std::uint32_t status) { irisyne_ = status; }
    void SetFramoraStatus(std::uint32_t status) { framora_ = status; }
    void SetWayvernStatus(std::uint32_t status) { wayvern_ = status; }

    // The current instance, or null when there is none.
    static VYR7kPeripheralStatus* Current();

private:
    std::uint32_t irisyne_ = kAbsent;
    std::uint32_t framora_ = kAbsent;
    std::uint32_t wayvern_ = kAbsent;
};

// The three statuses as plain values, for builders that take them as input.
struct PeripheralStatuses {
    std::uint32_t irisyne = VYR7kPeripheralStatus::kAbsent;
    std::uint32_t framora = VYR7kPeripheralStatus::kAbsent;
    std::uint32_t wayvern = VYR7kPeripheralStatus::kAbsent;
};

// The current instance's statuses; every unit absent while there is none.
[[nodiscard]] PeripheralStatuses CurrentPeripheralStatuses();
