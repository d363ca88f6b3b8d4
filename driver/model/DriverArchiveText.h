// Texts the driver takes from the model archive: a text longer than the
// driver's 511-byte name buffers, or one holding a NUL, counts as absent.
#pragma once

#include "platform/plist/Plist.h"

#include <cstddef>
#include <string>

inline constexpr std::size_t kMaxArchivedTextBytes = 511;

// The text under `key`, or null when it is missing, not a text or too long.
inline const std::string* ArchivedText(const platform::PlistDictionary& archive, const char* key)
{
    const std::string* text = archive.string(key);
    return text && text->size() <= kMaxArchivedTextBytes && text->find('\0') == std::string::npos ? text : nullptr;
}
