/*
 * Chooses an icon in steps: the keyset's own image bytes, then the stored generic picture, then a
 * drawn square. A null pixmap is what leads to the next step, so bytes that cannot be decoded end
 * up like a keyset without an icon.
 */
#include "editor/ui/KeysetIconPicture.h"

#include "editor/ui/ImageStore.h"

#include <QPainter>

namespace editor::ui {

QPixmap genericApplicationIcon(QSize size)
{
    QPixmap stored = ImageStore::image(kGenericApplicationIconName);
    // The result can be smaller than asked in one direction: a 64 x 32 picture fitted into 32 x 32
    // becomes 32 x 16.
    if (!stored.isNull())
        return stored.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap icon(size);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(120, 130, 150));
    painter.setPen(QPen(QColor(230, 230, 235), 2));
    // The pen is 2 wide and reaches 1 beyond the path, so the inset of 3 keeps the outline inside
    // the pixmap.
    painter.drawRoundedRect(QRectF(icon.rect()).adjusted(3, 3, -3, -3), 8, 8);
    return icon;
}

QPixmap keysetIconPicture(const std::optional<KeysetIcon>& icon, QSize size)
{
    QPixmap picture;
    if (icon && icon->origin == KeysetIcon::Origin::Image && !icon->bytes.empty())
        picture.loadFromData(icon->bytes.data(), uint(icon->bytes.size()));
    return picture.isNull() ? genericApplicationIcon(size)
                            : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace editor::ui
