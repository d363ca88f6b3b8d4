/*
 * Builds the resting and lit picture names from style and size, after checking the style against
 * one fixed list.
 */
#include "editor/ui/CellPictures.h"

#include <algorithm>

namespace editor::ui {

namespace {

constexpr const char* kDrawnStyles[] = { "button", "encoder", "layer" };

} // namespace

std::span<const char* const> drawnCellStyles() { return kDrawnStyles; }

std::optional<CellPictureNames> cellPictureNames(const QString& style, QSize cellSize)
{
    const bool drawn = std::any_of(std::begin(kDrawnStyles), std::end(kDrawnStyles),
                                   [&](const char* known) { return style == QLatin1String(known); });
    // A size with a zero or negative side counts as empty, so no name such as "cell_button_0x24"
    // is made.
    if (!drawn || cellSize.isEmpty())
        return std::nullopt;
    const QString base = QStringLiteral("cell_%1_%2x%3").arg(style).arg(cellSize.width()).arg(cellSize.height());
    return CellPictureNames { base, base + QStringLiteral("_on") };
}

} // namespace editor::ui
