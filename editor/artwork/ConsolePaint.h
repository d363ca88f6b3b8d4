// ConsolePaint: the console's look, shared by the picture makers: a dark
// body, keys as rounded shapes lit from above with their shadow painted in,
// and labels in the editor's faces. Every picture starts transparent, so
// the main window's mask follows what is drawn.
//
//   QImage picture = blankPicture(QSize(64, 48));
//   QPainter painter(&picture);
//   paintKey(painter, QRectF(4, 4, 54, 38), { kKeyGrey });
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;
class QPainterPath;

namespace editor::artwork {

inline const QColor kBodyColour(34, 35, 40);
inline const QColor kKeyGrey(78, 80, 88);
inline const QColor kLampAmber(255, 170, 40);
inline const QColor kLabelWhite(235, 235, 235);

// A transparent ARGB picture of `size`.
QImage blankPicture(QSize size);
// An antialiasing painter's state for `picture`, with the labels' face.
void preparePainter(QPainter& painter);

struct KeyLook {
    QColor face;
    double radius = 4;
    // Drawn glowing, as a lit lamp.
    bool lit = false;
};

// The shadow (below and to the right), the face with light from the top
// and its dark edge; `shape` fills the face.
void paintShape(QPainter& painter, const QPainterPath& shape, const KeyLook& look);
// A rounded key within `face` (the shadow falls outside it, by 2 pixels).
void paintKey(QPainter& painter, const QRectF& face, const KeyLook& look);
// A panel sunk into the body, behind a group of controls or a display.
void paintRecess(QPainter& painter, const QPainterPath& shape);
void paintRecess(QPainter& painter, const QRectF& bounds, double radius);
// Centred text, dark on lit faces and white on dark ones, shrunk to fit.
void paintLabel(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, bool onLitFace);

} // namespace editor::artwork
