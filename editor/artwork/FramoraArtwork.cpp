// The clip panel's window picture "VYR7kFramora", laid out from the
// window's layout: the console's dark body, a bezel behind the panel's two
// LCD lines, a tray sunk under the 40 LCD buttons, and the panel's name
// engraved in the bottom right corner. The matrices, labels and button
// displays draw themselves over it.
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/ui/WindowLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <string>

namespace editor::artwork {

namespace {

constexpr const char* kNibName = "VYR7kFramora";
constexpr double kMargin = 4;
const QColor kEngraving(150, 152, 160);

// What lies sunk into the body, by the class of the view over it, and how
// far the recess reaches past the view.
struct Recess {
    const char* className;
    double reach;
};
constexpr Recess kRecesses[] = {
    { "QNL_Framora_LCD_Display", 5 },
    { "QNLFramoraLCDButtonMatrix", 8 },
};

QImage panelPicture(const ui::WindowLayout& layout)
{
    QImage picture = blankPicture(layout.size);
    QPainter painter(&picture);
    preparePainter(painter);
    QPainterPath body;
    body.addRoundedRect(QRectF(kMargin, kMargin, layout.size.width() - 2 * kMargin,
                               layout.size.height() - 2 * kMargin), 14, 14);
    paintShape(painter, body, { kBodyColour, 14 });
    const int height = layout.size.height();
    for (const Recess& recess : kRecesses)
        for (const ui::ViewLayout* view : layout.viewsOfClass(QLatin1String(recess.className))) {
            const double r = recess.reach;
            paintRecess(painter, QRectF(view->frame(height)).adjusted(-r, -r, r, r), 4);
        }
    painter.setPen(kEngraving);
    painter.drawText(QRectF(layout.size.width() - 160, height - 26, 140, 18), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("FRAMORA"));
    return picture;
}

} // namespace

Artwork framoraArtwork(const ArtworkContext& context)
{
    auto layout = ui::WindowLayout::fromFile((context.layoutsFolder + "/" + kNibName + ".plist").toStdString());
    Artwork artwork;
    if (!layout || layout->size.isEmpty()) {
        // The layout is part of the source tree: the build fails.
        artwork.error = "the clip panel's layout: " + (layout ? std::string("no size") : layout.error());
        return artwork;
    }
    artwork.pictures.push_back({ kNibName, panelPicture(*layout) });
    return artwork;
}

} // namespace editor::artwork
