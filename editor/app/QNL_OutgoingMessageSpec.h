// QNL_OutgoingMessageSpec: the records the editor writes for the driver.
//
// A record is its 32-bit fields back to back, least significant byte first,
// with no header or length; the message id beside it tells the driver which
// layout to read. Each writer fills its bytes once, in its constructor, and
// data() hands them to the messenger.
//
//   QNL_OutgoingControlStateSpec record(5, 3, 0, 1);
//   messenger.sendMessageWithIdAndData(id, record.data());
//
// The layouts are the ones the driver's records read (ipc/SMessageSpec.h);
// the tests read every writer's bytes back with them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace editor {

class QNL_OutgoingMessageSpec {
public:
    virtual ~QNL_OutgoingMessageSpec();

    std::span<const std::uint8_t> data() const { return buffer_; }
    std::int32_t bufferSize() const { return std::int32_t(buffer_.size()); }

protected:
    QNL_OutgoingMessageSpec() = default;
    explicit QNL_OutgoingMessageSpec(std::size_t expectedSize) { buffer_.reserve(expectedSize); }

    void serializeField(std::uint32_t value);
    void serializeBytes(std::span<const std::uint8_t> bytes);

private:
    std::vector<std::uint8_t> buffer_;
};

// Group, control number or channel, axis, value: 16 bytes.
class QNL_OutgoingControlStateSpec final : public QNL_OutgoingMessageSpec {
public:
    QNL_OutgoingControlStateSpec(std::uint32_t group, std::uint32_t controlOrChannel, std::uint32_t axis,
                                 std::int32_t value);
};

// n, one optional number, then n entries: 8 + 4n bytes.
class QNL_OutgoingLongArraySpec final : public QNL_OutgoingMessageSpec {
public:
    QNL_OutgoingLongArraySpec(std::span<const std::uint32_t> array, std::uint32_t optionalData);
};

// A port's four-character code as a number: 4 bytes.
class QNL_PortConnectDisconnectSpec final : public QNL_OutgoingMessageSpec {
public:
    explicit QNL_PortConnectDisconnectSpec(std::uint32_t portID);
};

class QNL_EditKeysetSpec final : public QNL_OutgoingMessageSpec {
public:
    explicit QNL_EditKeysetSpec(std::uint32_t keysetIndex);
};

class QNL_EditLayerSpec final : public QNL_OutgoingMessageSpec {
public:
    explicit QNL_EditLayerSpec(std::uint32_t layerIndex);
};

class QNL_OneIntSpec final : public QNL_OutgoingMessageSpec {
public:
    explicit QNL_OneIntSpec(std::uint32_t oneInt);
};

class QNL_ThreeIntSpec final : public QNL_OutgoingMessageSpec {
public:
    QNL_ThreeIntSpec(std::uint32_t intOne, std::uint32_t intTwo, std::uint32_t intThree);
};

// The surface's address text with its NUL, then the port: the text's length
// + 5 bytes. Only a dotted-decimal address (four numbers of 0 to 255, at most
// 15 characters) makes a record; the driver could not read anything else.
class QNL_ResetSocketSpec final : public QNL_OutgoingMessageSpec {
public:
    static std::optional<QNL_ResetSocketSpec> withIPAddressAndPort(std::string_view ipAddress, std::uint32_t port);

private:
    QNL_ResetSocketSpec(std::string_view ipAddress, std::uint32_t port);
};

} // namespace editor
