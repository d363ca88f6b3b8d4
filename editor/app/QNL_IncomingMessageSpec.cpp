/*
 * Decodes the driver's payloads into typed records. withData checks the length, copies the bytes
 * into a record and reads the fields one by one; a read position moves along the copy, so the
 * order of the reads is the wire layout.
 */
#include "editor/app/QNL_IncomingMessageSpec.h"

namespace editor {

namespace {

// Both layouts the editor reads are four fields.
constexpr std::size_t kFourFields = 16;

} // namespace

std::uint32_t QNL_IncomingMessageSpec::deserializeNextField()
{
    std::uint32_t value = 0;
    // Byte b supplies bits 8b to 8b + 7: 2C 01 00 00 gives 0x2C + 0x100 = 300. No bounds are
    // checked here, so withData must have tested the length.
    for (int b = 0; b < 4; ++b)
        value |= std::uint32_t(buffer_[pos_ + b]) << (8 * b);
    pos_ += 4;
    return value;
}

std::optional<QNL_IncomingControlStateSpec> QNL_IncomingControlStateSpec::withData(std::span<const std::uint8_t> data)
{
    if (data.size() < kFourFields)
        return std::nullopt;
    QNL_IncomingControlStateSpec record(data);
    record.groupIndex_ = record.deserializeNextField();
    record.controlNumOrChannel_ = record.deserializeNextField();
    record.axis_ = record.deserializeNextField();
    // The cast keeps the bits, so FF FF FF FF reads as -1.
    record.value_ = static_cast<std::int32_t>(record.deserializeNextField());
    return record;
}

std::optional<QNL_IncomingCurrentControlInfoSpec>
QNL_IncomingCurrentControlInfoSpec::withData(std::span<const std::uint8_t> data)
{
    if (data.size() < kFourFields)
        return std::nullopt;
    QNL_IncomingCurrentControlInfoSpec record(data);
    record.keysetIndex_ = record.deserializeNextField();
    record.layerIndex_ = record.deserializeNextField();
    record.groupIndex_ = record.deserializeNextField();
    record.controlNumOrChannel_ = record.deserializeNextField();
    return record;
}

std::optional<std::uint32_t> firstFieldOf(std::span<const std::uint8_t> data)
{
    if (data.size() < 4)
        return std::nullopt;
    return std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16
        | std::uint32_t(data[3]) << 24;
}

} // namespace editor
