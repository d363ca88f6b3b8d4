/*
 * Paints the shared shapes with QPainter: rounded keys and recesses are turned into paths and
 * passed to the path versions, which do the shading. Callers make a blank picture, open a painter
 * on it and prepare that painter once. The paint functions save and restore the painter's state,
 * so they can be called in any order, and later ones cover earlier ones.
 */
#include "editor/artwork/ConsolePaint.h"

#include "editor/ui/EditorFonts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace editor::artwork {

namespace {

constexpr QPointF kShadowOffset(1.5, 2);
const QColor kShadow(0, 0, 0, 110);
const QColor kEdge(14, 14, 18);
const QColor kDarkText(20, 20, 24);

} // namespace

QImage blankPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so it must be cleared before
    // anything is blended onto it.
    picture.fill(Qt::transparent);
    return picture;
}

void preparePainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(ui::editorFont(9, ui::FontStyle::Bold));
}

void paintShape(QPainter& painter, const QPainterPath& shape, const KeyLook& look)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShadow);
    // The shadow goes down first, so the face covers all but the strip at the right and below.
    painter.drawPath(shape.translated(kShadowOffset));
    const QRectF bounds = shape.boundingRect();
    QLinearGradient light(bounds.topLeft(), bounds.bottomLeft());
    light.setColorAt(0, look.lit ? look.face.lighter(135) : look.face.lighter(125));
    light.setColorAt(1, look.lit ? look.face : look.face.darker(125));
    painter.setBrush(light);
    painter.setPen(QPen(look.lit ? look.face.darker(170) : kEdge, 1));
    painter.drawPath(shape);
    painter.restore();
}

void paintKey(QPainter& painter, const QRectF& face, const KeyLook& look)
{
    QPainterPath shape;
    // The one-pixel edge straddles the path, so the half-pixel inset keeps it inside `face`: for a
    // width of 16 the path runs from 0.5 to 15.5 and the edge ends at 16.
    shape.addRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), look.radius, look.radius);
    paintShape(painter, shape, look);
}

void paintRecess(QPainter& painter, const QPainterPath& shape)
{
    painter.save();
    const QRectF bounds = shape.boundingRect();
    // Darker at the top, where the rim shades it; lit along the lower rim.
    QLinearGradient depth(bounds.topLeft(), bounds.bottomLeft());
    depth.setColorAt(0, QColor(16, 16, 19));
    depth.setColorAt(1, QColor(27, 28, 32));
    painter.setPen(Qt::NoPen);
    painter.setBrush(depth);
    painter.drawPath(shape);
    // Without this the two outlines below would fill the shape again. The light rim is drawn one
    // pixel lower and before the dark one, which stays on top where they meet.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    painter.drawPath(shape.translated(0, 1));
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
    painter.drawPath(shape);
    painter.restore();
}

void paintRecess(QPainter& painter, const QRectF& bounds, double radius)
{
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    paintRecess(painter, shape);
}

void paintLabel(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, bool onLitFace)
{
    painter.save();
    QFont font = ui::editorFont(pixelSize, ui::FontStyle::Bold);
    // Measures the whole text as one line and shrinks it a pixel at a time, so 14 can drop to 6 in
    // eight steps. At 6 it stops even if the text is still too wide, and word wrap takes over.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > box.width() - 2)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(onLitFace ? kDarkText : kLabelWhite);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.restore();
}

} // namespace editor::artwork
