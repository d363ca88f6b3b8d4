// The editor's own pictures: the generic application icon (keysets
// without an icon of their own show it) and the connection menu's two
// pictures, the console's link up and down.
#include "editor/app/VYR7100Controller.h"
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/ui/KeysetIconPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace editor::artwork {

namespace {

constexpr int kIconSize = 128;
constexpr int kConnectionSize = 32;

// A console tile: the dark body, a row of keys with one lit, a jog wheel.
QImage applicationIcon()
{
    QImage picture = blankPicture(QSize(kIconSize, kIconSize));
    QPainter painter(&picture);
    preparePainter(painter);
    paintKey(painter, QRectF(6, 6, 114, 114), { kBodyColour.lighter(140), 22 });
    paintRecess(painter, QRectF(18, 20, 90, 18), 4);
    painter.fillRect(QRectF(22, 24, 82, 10), QColor(60, 190, 120));
    for (int i = 0; i < 3; ++i)
        paintKey(painter, QRectF(18 + i * 20, 50, 16, 14), { i == 0 ? kLampAmber : kKeyGrey, 3, i == 0 });
    for (int i = 0; i < 3; ++i)
        paintKey(painter, QRectF(18 + i * 20, 72, 16, 14), { kKeyGrey, 3 });
    QPainterPath wheel;
    wheel.addEllipse(QRectF(78, 58, 32, 32));
    paintShape(painter, wheel, { kKeyGrey });
    QPainterPath hub;
    hub.addEllipse(QRectF(88, 68, 12, 12));
    paintShape(painter, hub, { kBodyColour.lighter(150) });
    paintLabel(painter, QRectF(14, 94, 100, 18), QStringLiteral("VYR-7100"), 14, false);
    return picture;
}

// A network plug with its lamp: green and joined when connected, red with
// the cable cut when not.
QImage connectionPicture(bool connected)
{
    QImage picture = blankPicture(QSize(kConnectionSize, kConnectionSize));
    QPainter painter(&picture);
    preparePainter(painter);
    painter.setPen(QPen(QColor(150, 152, 160), 3, Qt::SolidLine, Qt::RoundCap));
    if (connected) {
        painter.drawLine(QPointF(16, 22), QPointF(16, 30));
    } else {
        painter.drawLine(QPointF(16, 22), QPointF(16, 24));
        painter.drawLine(QPointF(16, 28), QPointF(16, 30));
    }
    paintKey(painter, QRectF(6, 4, 19, 18), { QColor(170, 172, 180), 3 });
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 46));
    painter.drawRect(QRectF(10, 6, 11, 6));
    painter.setBrush(connected ? QColor(60, 220, 80) : QColor(220, 50, 40));
    painter.drawEllipse(QRectF(13, 14, 6, 6));
    return picture;
}

std::string pictureNameOf(const char* imageFile)
{
    std::string name(imageFile);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
        name.resize(name.size() - 4);
    return name;
}

} // namespace

Artwork applicationArtwork(const ArtworkContext&)
{
    Artwork artwork;
    artwork.pictures.push_back({ ui::kGenericApplicationIconName, applicationIcon() });
    artwork.pictures.push_back({ pictureNameOf(kConnectedImage), connectionPicture(true) });
    artwork.pictures.push_back({ pictureNameOf(kNotConnectedImage), connectionPicture(false) });
    return artwork;
}

} // namespace editor::artwork
