// KeysetIconPicture: how views show a keyset's icon. An icon of origin
// Image (an image file's bytes) is decoded and scaled to the size shown;
// archived icons are never decoded, and those keysets, like keysets without
// an icon, show the generic application icon ("GenericApplicationIcon" of
// the editor's pictures, else a plain rounded square).
#pragma once

#include "editor/model/QNLKeyset.h"

#include <QPixmap>
#include <QSize>

#include <optional>

namespace editor::ui {

inline constexpr const char* kGenericApplicationIconName = "GenericApplicationIcon";

QPixmap genericApplicationIcon(QSize size);
QPixmap keysetIconPicture(const std::optional<KeysetIcon>& icon, QSize size);

} // namespace editor::ui
