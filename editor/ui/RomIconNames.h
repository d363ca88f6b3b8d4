// RomIconNames: the names of the Framora panel's 40 ROM icon pictures in
// the editor's bundle. The LCD-button displays draw "rom_icons_01" to
// "rom_icons_40"; the inspector's icon menu shows "rom_icons_popup_01" to
// "rom_icons_popup_40". Icon index i (0-39) is picture number i + 1, so
// icon 8 is "rom_icons_09". Names carry no ".png": ImageStore adds the type.
#pragma once

#include <QString>

namespace editor::ui {

inline constexpr int kRomIconCount = 40;

enum class RomIconPicture { Display, Popup };

// Empty for an index outside 0-39, so that nothing out of range is looked up.
QString romIconPictureName(RomIconPicture kind, int index);

} // namespace editor::ui
