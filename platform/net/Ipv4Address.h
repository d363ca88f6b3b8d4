// Dotted-decimal IPv4 addresses, as the editor stores the surface's address
// and the driver reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Four parts of one or more decimal digits, each worth 0 to 255 (a leading
// zero is still decimal), joined by dots and nothing else; the address in
// host byte order (127.0.0.1 is 0x7F000001), none otherwise.
std::optional<std::uint32_t> parseDottedDecimal(std::string_view text);

// "a.b.c.d" of an address in host byte order.
std::string dottedDecimalText(std::uint32_t address);

} // namespace platform
