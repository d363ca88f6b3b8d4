// The Framora panel's 40 ROM icons, each a numbered glyph, 64 x 48 (the
// size at which the icon menu shows its chosen icon). The display set is
// light on a transparent ground, for the LCD-button displays to draw over
// their background; the pop-up set sits on a dark plate, for the
// inspector's icon menu. Names come from editor/ui/RomIconNames.h.
#include "editor/artwork/PictureMakers.h"
#include "editor/ui/RomIconNames.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace editor::artwork {

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The glyph above the number: eight shapes in turn, so that neighbouring
// icons tell apart at a glance as well as by number.
QPainterPath glyph(int index, const QRectF& box)
{
    QPainterPath path;
    const QPointF c = box.center();
    const double r = box.height() / 2;
    switch (index % 8) {
    case 0: path.addEllipse(c, r, r); break;
    case 1: path.addRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); break;
    case 2: path.addPolygon(QPolygonF({ { c.x(), c.y() - r }, { c.x() + r, c.y() + r }, { c.x() - r, c.y() + r } })); break;
    case 3: path.addPolygon(QPolygonF({ { c.x(), c.y() - r }, { c.x() + r, c.y() }, { c.x(), c.y() + r }, { c.x() - r, c.y() } })); break;
    case 4: path.addPolygon(QPolygonF({ { c.x() - r, c.y() - r }, { c.x() + r, c.y() }, { c.x() - r, c.y() + r } })); break;
    case 5: path.addPolygon(QPolygonF({ { c.x() + r, c.y() - r }, { c.x() - r, c.y() }, { c.x() + r, c.y() + r } })); break;
    case 6:
        path.addRect(QRectF(c.x() - r, c.y() - r / 3, 2 * r, 2 * r / 3));
        path.addRect(QRectF(c.x() - r / 3, c.y() - r, 2 * r / 3, 2 * r));
        break;
    default: path.addEllipse(c, r, r); path.addEllipse(c, r / 2, r / 2); break;
    }
    path.closeSubpath();
    return path;
}

QImage romIconPicture(ui::RomIconPicture kind, int index)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == ui::RomIconPicture::Popup) {
        painter.setPen(QPen(QColor(90, 90, 96), 1));
        painter.setBrush(QColor(28, 28, 32));
        painter.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 4, 4);
    }
    const QColor ink(235, 235, 235);
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glyph(index, QRectF(22, 4, 20, 20)));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 26, kWidth, 20), Qt::AlignCenter, QString::number(index + 1));
    painter.end();
    return image;
}

} // namespace

Artwork romIconArtwork(const ArtworkContext&)
{
    Artwork artwork;
    for (const auto kind : { ui::RomIconPicture::Display, ui::RomIconPicture::Popup }) {
        for (int index = 0; index < ui::kRomIconCount; ++index)
            artwork.pictures.push_back({ ui::romIconPictureName(kind, index).toStdString(), romIconPicture(kind, index) });
    }
    return artwork;
}

} // namespace editor::artwork
