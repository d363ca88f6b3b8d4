// Preferences: one XML property list per domain in
// $XDG_CONFIG_HOME/vyr7k/preferences/<domain>.plist (folder 0700, file 0600).
//
// Any process reads any domain, fresh from the file on every read, so a
// reader sees what another process wrote last. A process writes only its own
// domain; writes are atomic (temporary file, fsync, rename), so a crash
// during a write leaves the previous file intact. A domain name that could
// leave the folder is refused.
#pragma once

#include "platform/plist/Plist.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Preferences {
public:
    // The folder and the file of a domain ("" when the name is not safe).
    static std::string folder();
    static std::string pathForDomain(std::string_view domain);

    // The domain's dictionary; empty when the file is missing or unreadable.
    static PlistDictionary readDomain(std::string_view domain);
    // One key of a domain.
    static std::optional<Plist> copyValue(std::string_view key, std::string_view domain);

    // Replaces the whole domain.
    [[nodiscard]] static bool writeDomain(std::string_view domain, const PlistDictionary& values);
    // Sets (or, with std::nullopt, removes) one key and writes the domain.
    [[nodiscard]] static bool setValue(std::string_view key, std::optional<Plist> value, std::string_view domain);
};

} // namespace platform
