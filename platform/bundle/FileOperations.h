// FileOperations: putting an item (a bundle or a folder tree) in place of
// another so that a failure leaves the old one whole, and removing an item
// without following symbolic links. The installer and the uninstaller share
// these.
//
//   if (auto failure = files::replaceItem(from, to))
//       showDetail(failure->message);
//
// Failures are values: a sentence naming the path and the system's reason.
#pragma once

#include "platform/base/Expected.h"

#include <optional>
#include <string>

namespace platform::files {

// Removes the item at `path`: a file, a symbolic link (the link itself,
// never what it points to) or a folder with everything in it (links inside
// are removed as links). Nothing at `path` counts as removed.
[[nodiscard]] std::optional<Error> removeItem(const std::string& path);

// How replaceItem() copies each regular file; tests put in one that fails.
class FileCopier {
public:
    virtual ~FileCopier() = default;
    // Copies the bytes and permission bits of the regular file `from` into a
    // new file `to` (never one that exists).
    [[nodiscard]] virtual std::optional<Error> copyFile(const std::string& from, const std::string& to);

    static FileCopier& standard();
};

// Replaces whatever is at `destination` (a symbolic link is replaced, never
// followed) with a copy of the folder `source`, whose symbolic links are
// copied as links. The copy is made beside the destination under a name
// that starts with '.' and ends in neither .plugin nor .app, so nothing
// loads it half-copied, then swapped in whole. On failure the old item
// stays as it was and the copy is removed. The destination's folder must
// exist.
[[nodiscard]] std::optional<Error> replaceItem(const std::string& source, const std::string& destination,
                                               FileCopier& copier = FileCopier::standard());

} // namespace platform::files
