// The peripheral units' window pictures, one per unit under its nib name,
// drawn from the unit's layout so that the panel fits what lies on it: the
// unit's dark body, a recessed bezel behind each display matrix, a well
// behind each trackball ring or joystick, and the unit's name engraved in
// the bottom right corner. The matrices and widgets draw themselves on top.
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/ui/WindowLayout.h"

#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace editor::artwork {

namespace {

// Nib name and the name engraved on the unit.
struct Unit {
    const char* nib;
    const char* engraving;
};
constexpr Unit kUnits[] = {
    { "VYR7kIrisyne", "IRISYNE" },
    { "WayvernNIB", "WAYVERN" },
    { "DrevikNIB", "DREVIK" },
    { "OstrelNIB", "OSTREL" },
};

const QColor kBezel(12, 13, 15);
const QColor kWell(22, 23, 27);
const QColor kEngraving(150, 152, 160);

bool isWidget(const QString& className)
{
    return className.startsWith("TrackballRingControl") || className == "JoystickControl";
}

void paintBody(QPainter& painter, QSize size)
{
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, kBodyColour.lighter(150));
    fill.setColorAt(1, kBodyColour);
    painter.fillRect(QRect(QPoint(0, 0), size), fill);
    painter.setPen(QPen(kBodyColour.lighter(190), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(QPointF(4.5, 4.5), QSizeF(size) - QSizeF(9, 9)), 8, 8);
}

void paintRecess(QPainter& painter, const QRectF& frame, const QColor& colour, bool round)
{
    painter.setPen(QPen(kBodyColour.lighter(170), 1));
    painter.setBrush(colour);
    if (round)
        painter.drawEllipse(frame);
    else
        painter.drawRoundedRect(frame, 4, 4);
}

QImage unitPicture(const ui::WindowLayout& layout, const char* engraving)
{
    QImage picture = blankPicture(layout.size);
    QPainter painter(&picture);
    preparePainter(painter);
    paintBody(painter, layout.size);
    const int height = layout.size.height();
    for (const ui::ViewLayout& view : layout.views) {
        const QRectF frame = view.frame(height);
        if (view.className == "QNLDisplayMatrix")
            paintRecess(painter, frame.adjusted(-5, -5, 5, 5), kBezel, false);
        else if (isWidget(view.className))
            paintRecess(painter, frame.adjusted(-6, -6, 6, 6), kWell, true);
    }
    painter.setPen(kEngraving);
    const QRectF corner(layout.size.width() - 150, height - 24, 140, 18);
    painter.drawText(corner, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(engraving));
    return picture;
}

} // namespace

Artwork unitArtwork(const ArtworkContext& context)
{
    Artwork artwork;
    for (const Unit& unit : kUnits) {
        const QString path = context.layoutsFolder + "/" + unit.nib + ".plist";
        auto layout = ui::WindowLayout::fromFile(path.toStdString());
        if (!layout || layout->size.isEmpty()) {
            // A null picture fails the build: the unit's layout is part of the source tree.
            std::fprintf(stderr, "vyr7k-artwork: the layout %s: %s\n", qPrintable(path),
                         layout ? "has no size" : layout.error().c_str());
            artwork.pictures.push_back({ unit.nib, QImage() });
            continue;
        }
        artwork.pictures.push_back({ unit.nib, unitPicture(*layout, unit.engraving) });
    }
    return artwork;
}

} // namespace editor::artwork
