// QNLIconUtils: the icon of an application that a new keyset is made for.
//
// An application bundle (X.app) names its icon file in Contents/Info.plist
// under "CFBundleIconFile", a file of Contents/Resources (".icns" is added
// to a name without an extension); a .desktop file names it with Icon= when
// that is an absolute path to an image file (an icon-theme name is not
// looked up). The file's bytes become a keyset icon of origin Image; the
// views decode it and scale it to the size they show.
//
//   if (auto icon = QNLIconUtils::defaultIconUtils().iconForBundle(path))
//       keyset->setIcon(std::move(*icon));
#pragma once

#include "editor/model/QNLKeyset.h"

#include <cstddef>
#include <optional>
#include <string>

namespace editor {

class QNLIconUtils {
public:
    // Icon files larger than this are not read.
    static constexpr std::size_t kMaxIconFileSize = 16 * 1024 * 1024;

    static QNLIconUtils& defaultIconUtils();

    // The icon of the application bundle or .desktop file at `path`; none
    // when it names no readable icon file.
    std::optional<KeysetIcon> iconForBundle(const std::string& path) const;
};

} // namespace editor
