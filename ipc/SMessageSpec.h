// SMessageSpec: the message records that the driver, the background
// assistant and the editor exchange through their message ports.
//
// A record knows its own byte layout. It has no header, type tag or length
// field: the message id tells the receiver which record to expect. Every
// integer field is 32 bits wide, least significant byte first; fields follow
// each other without padding.
//
// Sender: construct with values, Serialize(), copy the returned bytes into the
// message, destroy the record. The returned bytes belong to the record and
// stay valid until it is destroyed or serialised again.
//
// Receiver: default-construct, Deserialize(payload), read the fields.
// Deserialize treats the payload as hostile: it first checks that the payload
// is complete for the record (lengths computed without 32-bit wrap-around,
// counts bounded by what the payload can hold before anything is allocated),
// and returns false, leaving the record unchanged, when it is not. Longer
// payloads are accepted; the extra bytes are not read.
//
// This header holds the base and the fixed-size records; the records of
// variable size have headers of their own.
#pragma once

#include "platform/base/Geometry.h"

#include <array>
#include <cstdint>
#include <span>

class SMessageSpec {
public:
    virtual ~SMessageSpec();

    // The payload; empty for receive-only records.
    virtual std::span<const std::uint8_t> Serialize() = 0;
    // Checks the payload, then fills the fields from it.
    [[nodiscard]] virtual bool Deserialize(std::span<const std::uint8_t> payload) = 0;
    // Length of the payload that Serialize produces or Deserialize last
    // consumed.
    virtual std::uint32_t SerialBufferSize() const { return serialBufferSize_; }

protected:
    explicit SMessageSpec(std::uint32_t serialBufferSize = 0) : serialBufferSize_(serialBufferSize) {}
    SMessageSpec(const SMessageSpec&) = default;
    SMessageSpec& operator=(const SMessageSpec&) = default;

    std::uint32_t serialBufferSize_;
};

// Converts a coordinate to a 32-bit integer the way records carry it:
// truncated toward zero, saturated at the int32 limits, NaN as 0.
std::int32_t SaturatingTruncateToInt32(double value);

// Base of the records of N 32-bit fields. The serial buffer lives inside the
// object and has exactly the payload size.
template <std::size_t N>
class SFixedMessageSpec : public SMessageSpec {
public:
    static constexpr std::uint32_t kPayloadSize = 4 * N;

    std::span<const std::uint8_t> Serialize() override
    {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t b = 0; b < 4; ++b)
                buffer_[4 * i + b] = std::uint8_t(fields_[i] >> (8 * b));
        }
        return buffer_;
    }

    [[nodiscard]] bool Deserialize(std::span<const std::uint8_t> payload) override
    {
        if (payload.size() < kPayloadSize)
            return false;
        for (std::size_t i = 0; i < N; ++i) {
            fields_[i] = 0;
            for (std::size_t b = 0; b < 4; ++b)
                fields_[i] |= std::uint32_t(payload[4 * i + b]) << (8 * b);
        }
        return true;
    }

protected:
    SFixedMessageSpec() : SMessageSpec(kPayloadSize) {}
    explicit SFixedMessageSpec(const std::array<std::uint32_t, N>& fields) : SMessageSpec(kPayloadSize), fields_(fields) {}

    std::uint32_t field(std::size_t i) const { return fields_[i]; }
    std::int32_t signedField(std::size_t i) const { return static_cast<std::int32_t>(fields_[i]); }

private:
    std::array<std::uint32_t, N> fields_{};
    std::array<std::uint8_t, kPayloadSize> buffer_{};
};

// Base of the fixed records that are only ever received: Serialize gives
// nothing.
template <std::size_t N>
class SReceivedFixedMessageSpec : public SFixedMessageSpec<N> {
public:
    std::span<const std::uint8_t> Serialize() override { return {}; }
};

// State of one control: group, control number or channel, axis, value.
class SControlSpec final : public SFixedMessageSpec<4> {
public:
    SControlSpec() = default;
    // Value comes before axis here; the payload has axis before value.
    SControlSpec(std::uint32_t group, std::uint32_t control, std::int32_t value, std::uint32_t axis)
        : SFixedMessageSpec({group, control, axis, static_cast<std::uint32_t>(value)})
    {
    }
    std::uint32_t group() const { return field(0); }
    std::uint32_t control() const { return field(1); }
    std::uint32_t axis() const { return field(2); }
    std::int32_t value() const { return signedField(3); }
};

// The driver's current control: keyset, layer, group, control.
class SCurrentControlInfoSpec final : public SFixedMessageSpec<4> {
public:
    SCurrentControlInfoSpec() = default;
    SCurrentControlInfoSpec(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group, std::uint32_t control)
        : SFixedMessageSpec({keyset, layer, group, control})
    {
    }
    std::uint32_t keyset() const { return field(0); }
    std::uint32_t layer() const { return field(1); }
    std::uint32_t group() const { return field(2); }
    std::uint32_t control() const { return field(3); }
};

// A client's signature (four-character code), for port connect and disconnect.
class SPortConnectDisconnectSpec final : public SReceivedFixedMessageSpec<1> {
public:
    std::uint32_t signature() const { return field(0); }
};

class SKeysetIndexSpec final : public SReceivedFixedMessageSpec<1> {
public:
    std::uint32_t keysetIndex() const { return field(0); }
};

class SLayerIndexSpec final : public SReceivedFixedMessageSpec<1> {
public:
    std::uint32_t layerIndex() const { return field(0); }
};

// A bank index, or a button-group index.
class SBankIndexSpec final : public SReceivedFixedMessageSpec<1> {
public:
    std::uint32_t bankIndex() const { return field(0); }
};

class SOneIntSpec final : public SFixedMessageSpec<1> {
public:
    SOneIntSpec() = default;
    explicit SOneIntSpec(std::uint32_t value) : SFixedMessageSpec({value}) {}
    std::uint32_t value() const { return field(0); }
};

class SThreeIntSpec final : public SFixedMessageSpec<3> {
public:
    SThreeIntSpec() = default;
    SThreeIntSpec(std::uint32_t first, std::uint32_t second, std::uint32_t third)
        : SFixedMessageSpec({first, second, third})
    {
    }
    std::uint32_t first() const { return field(0); }
    std::uint32_t second() const { return field(1); }
    std::uint32_t third() const { return field(2); }
};

// A keyset's local TCP server: target signature and port (-1 closes it).
class SServerPortSpec final : public SFixedMessageSpec<2> {
public:
    static constexpr std::int32_t kClosePort = -1;

    SServerPortSpec() = default;
    SServerPortSpec(std::uint32_t target, std::int32_t port)
        : SFixedMessageSpec({target, static_cast<std::uint32_t>(port)})
    {
    }
    std::uint32_t target() const { return field(0); }
    std::int32_t port() const { return signedField(1); }
};

class SPointSpec final : public SFixedMessageSpec<2> {
public:
    SPointSpec() = default;
    SPointSpec(std::int32_t x, std::int32_t y)
        : SFixedMessageSpec({static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)})
    {
    }
    std::int32_t x() const { return signedField(0); }
    std::int32_t y() const { return signedField(1); }
};

// Position and size; each coordinate truncated toward zero (saturated).
class SPointSizeSpec final : public SFixedMessageSpec<4> {
public:
    SPointSizeSpec() = default;
    SPointSizeSpec(platform::Point origin, platform::Size size);
    std::int32_t x() const { return signedField(0); }
    std::int32_t y() const { return signedField(1); }
    std::int32_t width() const { return signedField(2); }
    std::int32_t height() const { return signedField(3); }
};

// Index of the target window found, with its position and size.
class STargetPointSizeSpec final : public SFixedMessageSpec<5> {
public:
    STargetPointSizeSpec() = default;
    STargetPointSizeSpec(std::uint32_t index, platform::Point origin, platform::Size size);
    std::uint32_t index() const { return field(0); }
    std::int32_t x() const { return signedField(1); }
    std::int32_t y() const { return signedField(2); }
    std::int32_t width() const { return signedField(3); }
    std::int32_t height() const { return signedField(4); }
};
