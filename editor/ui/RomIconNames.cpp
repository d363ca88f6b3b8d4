/*
 * Joins a prefix chosen by kind to the index plus one, padded to two digits: Popup 0 gives
 * "rom_icons_popup_01".
 */
#include "editor/ui/RomIconNames.h"

namespace editor::ui {

QString romIconPictureName(RomIconPicture kind, int index)
{
    if (index < 0 || index >= kRomIconCount)
        return {};
    const QString prefix = kind == RomIconPicture::Popup ? QStringLiteral("rom_icons_popup_") : QStringLiteral("rom_icons_");
    return prefix + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

} // namespace editor::ui
