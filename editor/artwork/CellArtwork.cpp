// The pictures of matrix cells: for every picture style and cell size that
// a window layout uses, the cell at rest and lit, under the names of
// editor/ui/CellPictures.h. Titles are drawn over them by the matrices.
#include "editor/artwork/CellArtwork.h"

#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/artwork/WindowLayouts.h"
#include "editor/ui/CellPictures.h"

#include <QPainter>

#include <set>
#include <utility>

namespace editor::artwork {

namespace {

const QColor kEncoderPlate(50, 52, 58);
const QColor kLayerKey(66, 68, 76);

// The face of a cell: it leaves room for the shadow to the right and below.
QRectF faceOf(QSize size) { return QRectF(0, 0, size.width() - 2, size.height() - 2); }

void paintEncoder(QPainter& painter, QSize size, bool lit)
{
    const QRectF face = faceOf(size);
    paintKey(painter, face, { lit ? kEncoderPlate.lighter(125) : kEncoderPlate, 6 });
    // The knob's ring behind the title, faint at rest and amber when lit.
    const double radius = std::min(face.width(), face.height()) / 2 - 3;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lit ? kLampAmber : kEncoderPlate.lighter(150), lit ? 2.5 : 1.5));
    painter.drawEllipse(face.center(), radius, radius);
    painter.restore();
}

} // namespace

QImage cellPicture(const QString& style, QSize size, bool lit)
{
    QImage picture = blankPicture(size);
    QPainter painter(&picture);
    preparePainter(painter);
    if (style == QLatin1String("encoder"))
        paintEncoder(painter, size, lit);
    else if (style == QLatin1String("layer"))
        paintKey(painter, faceOf(size), { lit ? kLampAmber : kLayerKey, 3, lit });
    else
        paintKey(painter, faceOf(size), { lit ? kLampAmber : kKeyGrey, 4, lit });
    return picture;
}

Artwork cellArtwork(const ArtworkContext& context)
{
    Artwork artwork;
    NamedLayouts read = readWindowLayouts(context);
    artwork.error = read.error;
    std::set<std::pair<QString, std::pair<int, int>>> drawn;
    for (const auto& [nib, layout] : read.layouts) {
        for (const ui::ViewLayout& view : layout.views) {
            const auto names = ui::cellPictureNames(view.style, view.cellSize);
            if (!names || !drawn.insert({ view.style, { view.cellSize.width(), view.cellSize.height() } }).second)
                continue;
            artwork.pictures.push_back({ names->image.toStdString(), cellPicture(view.style, view.cellSize, false) });
            artwork.pictures.push_back(
                { names->alternateImage.toStdString(), cellPicture(view.style, view.cellSize, true) });
        }
    }
    return artwork;
}

} // namespace editor::artwork
