// Bundle: a directory tree X.plugin/Contents/... or X.app/Contents/... with
// Contents/Info.plist, Contents/Resources/ and the executable or shared
// object in Contents/Linux/.
//
// Bundles that this process opened or loaded are registered, so that code
// finds its own bundle by identifier, or the bundle that holds the shared
// object a function lives in. Registered bundles live until process exit.
#pragma once

#include "platform/plist/Plist.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Bundle {
public:
    // Opens (and registers) the bundle at `path`; nullptr without a readable
    // Contents/Info.plist. Opening a path twice returns the same bundle.
    static Bundle* open(const std::string& path);
    // Among the registered bundles.
    static Bundle* forIdentifier(std::string_view identifier);
    // The bundle whose tree holds the shared object or program containing
    // `address` (found with dladdr); opened and registered on first use.
    static Bundle* containingAddress(const void* address);

    const std::string& path() const { return path_; }
    std::string identifier() const; // CFBundleIdentifier
    const PlistDictionary& infoDictionary() const { return info_; }
    const Plist* infoValue(std::string_view key) const { return info_.find(key); }

    // Contents/Resources/<name>.<type> when it exists.
    std::optional<std::string> resourcePath(std::string_view name, std::string_view type) const;
    // Contents/Linux/<CFBundleExecutable> when it exists.
    std::optional<std::string> executablePath() const;

    Bundle(std::string path, PlistDictionary info) : path_(std::move(path)), info_(std::move(info)) {}

private:
    std::string path_;
    PlistDictionary info_;
};

} // namespace platform
