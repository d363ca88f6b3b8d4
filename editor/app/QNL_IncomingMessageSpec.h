// QNL_IncomingMessageSpec: the records the editor reads from the driver.
//
// The bytes come from another process and may be short: a reader is made
// only from a payload that holds its whole layout (longer payloads are read
// from their start), otherwise the caller gets none and treats the message as
// absent.
//
//   if (auto record = QNL_IncomingControlStateSpec::withData(payload))
//       select(record->groupIndex(), record->controlNumOrChannel());
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace editor {

class QNL_IncomingMessageSpec {
protected:
    // Keeps a copy of the bytes; the caller has checked that they hold the
    // whole layout.
    explicit QNL_IncomingMessageSpec(std::span<const std::uint8_t> data) : buffer_(data.begin(), data.end()) {}
    // The next 32-bit field, least significant byte first.
    std::uint32_t deserializeNextField();

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
};

// Group, control number or channel, axis, value.
class QNL_IncomingControlStateSpec final : QNL_IncomingMessageSpec {
public:
    static std::optional<QNL_IncomingControlStateSpec> withData(std::span<const std::uint8_t> data);

    std::uint32_t groupIndex() const { return groupIndex_; }
    std::uint32_t controlNumOrChannel() const { return controlNumOrChannel_; }
    std::uint32_t axis() const { return axis_; }
    std::int32_t value() const { return value_; }

private:
    using QNL_IncomingMessageSpec::QNL_IncomingMessageSpec;
    std::uint32_t groupIndex_ = 0, controlNumOrChannel_ = 0, axis_ = 0;
    std::int32_t value_ = 0;
};

// The driver's current keyset, layer, group and control.
class QNL_IncomingCurrentControlInfoSpec final : QNL_IncomingMessageSpec {
public:
    static std::optional<QNL_IncomingCurrentControlInfoSpec> withData(std::span<const std::uint8_t> data);

    std::uint32_t keysetIndex() const { return keysetIndex_; }
    std::uint32_t layerIndex() const { return layerIndex_; }
    std::uint32_t groupIndex() const { return groupIndex_; }
    std::uint32_t controlNumOrChannel() const { return controlNumOrChannel_; }

private:
    using QNL_IncomingMessageSpec::QNL_IncomingMessageSpec;
    std::uint32_t keysetIndex_ = 0, layerIndex_ = 0, groupIndex_ = 0, controlNumOrChannel_ = 0;
};

// The first 32-bit field of a payload (the connection state), none when the
// payload is shorter.
std::optional<std::uint32_t> firstFieldOf(std::span<const std::uint8_t> data);

} // namespace editor
