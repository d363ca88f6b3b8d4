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
#include <vector>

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
    // The nearest bundle named `identifier` among the X.plugin and X.app
    // folders that enclose `file` (a program or shared object, symbolic links
    // resolved first); opened and registered on first use.
    static Bundle* enclosingFile(const std::string& file, std::string_view identifier);
    // enclosingFile() of the running program (/proc/self/exe): how a bundled
    // program finds its own bundle, also when started through a link.
    static Bundle* ofRunningProgram(std::string_view identifier);

    const std::string& path() const { return path_; }
    std::string identifier() const; // CFBundleIdentifier
    const PlistDictionary& infoDictionary() const { return info_; }
    const Plist* infoValue(std::string_view key) const { return info_.find(key); }

    // Contents/Resources/<name>.<type> when it exists.
    std::optional<std::string> resourcePath(std::string_view name, std::string_view type) const;
    // Contents/Linux/<CFBundleExecutable> when it exists.
    std::optional<std::string> executablePath() const;

    // The text of `key` in the string table `table` ("" reads "Localizable")
    // of the user's language: Contents/Resources/<lang>.lproj/<table>.plist,
    // an XML property list whose root is a dictionary of strings. The
    // languages are tried in the order of preferredLanguages(); the first
    // that has the table answers, and a key it lacks (or holds as another
    // kind) gives `defaultValue`, as does a bundle with no such table.
    std::string localizedString(std::string_view key, std::string_view table, std::string_view defaultValue) const;

    // The user's languages, most wanted first: each entry of LANGUAGE
    // (colon-separated), then LC_ALL, LC_MESSAGES and LANG, each cut before
    // its first '_', '.' or '@'; then "en". Entries that are empty, "C" or
    // "POSIX", or that would not be one file name, are left out, and so are
    // repeats.
    static std::vector<std::string> preferredLanguages();

    Bundle(std::string path, PlistDictionary info) : path_(std::move(path)), info_(std::move(info)) {}

private:
    std::string path_;
    PlistDictionary info_;
};

} // namespace platform
