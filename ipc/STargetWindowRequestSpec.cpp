/*
 * Turns a list of window descriptions into a flat payload and back. When sending, the constructor
 * adds up the entry sizes, Serialize allocates exactly that much, and the write helpers fill it in
 * order. When receiving, the read helpers take the fields in the same order into a temporary list,
 * which replaces the stored one only after the last entry was read. Size, write and read helpers
 * describe one layout, so a change to one must be made in all three.
 */
#include "ipc/STargetWindowRequestSpec.h"

#include "ipc/PayloadCursor.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::size_t kMaxNameLength = QNL_Driver_TargetWindowInfo::kNameCapacity - 1;
constexpr std::uint32_t kMaxTitleLength = QNL_Driver_TargetWindowInfo::kTitleCapacity;
// Name NUL, title length and the five u32 fields: the smallest entry.
constexpr std::size_t kMinEntrySize = 1 + 4 + 5 * 4;

// Stops after 255 characters even if the array holds no NUL, so the scan stays inside it and the
// written name fits what readNameAndTitle accepts.
std::string_view boundedName(const char (&name)[QNL_Driver_TargetWindowInfo::kNameCapacity])
{
    return std::string_view(name, strnlen(name, kMaxNameLength));
}

// The minimum is taken in 64 bits before narrowing, so a huge length becomes the cap instead of
// being cut to its low bits.
std::span<const std::uint16_t> boundedTitle(const std::uint16_t* title, std::uint64_t length)
{
    return std::span(title, static_cast<std::size_t>(std::min<std::uint64_t>(length, kMaxTitleLength)));
}

// Must match writeEntry byte for byte, because the buffer is allocated from this sum. A
// 4-character name with a 10-unit title and no alternate takes 4 + 1 + 4 + 20 + 20 = 49 bytes.
std::size_t entrySize(const QNL_Driver_TargetWindowInfo& info)
{
    std::size_t size = boundedName(info.name).size() + 1 + 4 + 2 * boundedTitle(info.title, info.titleLength).size() + 20;
    if (info.hasAlternate)
        size += boundedName(info.alternateName).size() + 1 + 4
            + 2 * boundedTitle(info.alternateTitle, info.alternateTitleLength).size();
    return size;
}

void writeNameAndTitle(PayloadWriter& writer, const char (&name)[QNL_Driver_TargetWindowInfo::kNameCapacity],
                       const std::uint16_t* title, std::uint64_t titleLength)
{
    const auto units = boundedTitle(title, titleLength);
    writer.writeCString(boundedName(name));
    writer.writeU32(static_cast<std::uint32_t>(units.size()));
    writer.writeUtf16(units);
}

void writeEntry(PayloadWriter& writer, const QNL_Driver_TargetWindowInfo& info)
{
    writeNameAndTitle(writer, info.name, info.title, info.titleLength);
    // The signed result travels as its two's complement bits: -10.7 becomes -10 and is sent as
    // 0xFFFFFFF6, which readEntry turns back into -10.
    writer.writeU32(static_cast<std::uint32_t>(SaturatingTruncateToInt32(info.horizontalOffset)));
    writer.writeU32(static_cast<std::uint32_t>(SaturatingTruncateToInt32(info.bottomOffset)));
    writer.writeU32(info.locationType);
    writer.writeU32(info.flag ? 1 : 0);
    writer.writeU32(info.hasAlternate ? 1 : 0);
    if (info.hasAlternate)
        writeNameAndTitle(writer, info.alternateName, info.alternateTitle, info.alternateTitleLength);
}

// The length is checked before the title is read, since the span over title is built from it and
// must not exceed the array.
bool readNameAndTitle(PayloadReader& reader, char (&name)[QNL_Driver_TargetWindowInfo::kNameCapacity],
                      std::uint16_t* title, std::uint64_t& titleLength)
{
    std::string_view text;
    std::uint32_t length = 0;
    if (!reader.readCString(kMaxNameLength, text) || !reader.readU32(length) || length > kMaxTitleLength
        || !reader.readUtf16(std::span(title, length)))
        return false;
    // Copies the characters without their NUL, so name must arrive zeroed; Deserialize passes
    // newly value-initialised entries.
    std::memcpy(name, text.data(), text.size());
    titleLength = length;
    return true;
}

// A location type of 256 or more is refused rather than cut to 8 bits. Any non-zero flag counts as
// true and is sent as 1 if the record is serialised again.
bool readEntry(PayloadReader& reader, QNL_Driver_TargetWindowInfo& info)
{
    std::uint32_t x = 0, y = 0, locationType = 0, flag = 0, hasAlternate = 0;
    if (!readNameAndTitle(reader, info.name, info.title, info.titleLength) || !reader.readU32(x) || !reader.readU32(y)
        || !reader.readU32(locationType) || !reader.readU32(flag) || !reader.readU32(hasAlternate)
        || !std::in_range<std::uint8_t>(locationType))
        return false;
    info.horizontalOffset = static_cast<std::int32_t>(x);
    info.bottomOffset = static_cast<std::int32_t>(y);
    info.locationType = static_cast<std::uint8_t>(locationType);
    info.flag = flag != 0;
    info.hasAlternate = hasAlternate != 0;
    return !info.hasAlternate
        || readNameAndTitle(reader, info.alternateName, info.alternateTitle, info.alternateTitleLength);
}

} // namespace

STargetWindowRequestSpec::STargetWindowRequestSpec() : SMessageSpec(4) {}

STargetWindowRequestSpec::STargetWindowRequestSpec(std::span<const QNL_Driver_TargetWindowInfo> entries)
    : entries_(entries.begin(), entries.begin() + std::min<std::size_t>(entries.size(), kMaxEntries))
{
    // Starts with the 4 bytes of the entry count.
    std::size_t size = 4;
    for (const auto& info : entries_)
        size += entrySize(info);
    serialBufferSize_ = static_cast<std::uint32_t>(size); // at most kMaxEntries entries of a few kB
}

std::span<const std::uint8_t> STargetWindowRequestSpec::Serialize()
{
    serialBuffer_.assign(serialBufferSize_, 0);
    PayloadWriter writer(serialBuffer_);
    writer.writeU32(count());
    for (const auto& info : entries_)
        writeEntry(writer, info);
    return serialBuffer_;
}

bool STargetWindowRequestSpec::Deserialize(std::span<const std::uint8_t> payload)
{
    PayloadReader reader(payload);
    std::uint32_t count = 0;
    // Dividing avoids an overflowing product and bounds the count before the allocation below: 54
    // payload bytes leave 50 after the count, room for at most 50 / 25 = 2 entries.
    if (!reader.readU32(count) || count > kMaxEntries || count > reader.remaining() / kMinEntrySize)
        return false;
    std::vector<QNL_Driver_TargetWindowInfo> entries(count);
    for (auto& info : entries) {
        if (!readEntry(reader, info))
            return false;
    }
    entries_ = std::move(entries);
    // The bytes actually consumed, so extra payload is not counted.
    serialBufferSize_ = static_cast<std::uint32_t>(reader.offset());
    return true;
}
