// The LCD buttons' colour sets: for every colour code of the surface
// description service, the pictures off, on, selected and off, selected
// and on, under the names the service gives. A button is a grey key
// holding a small backlit display; its text is drawn over the picture by
// the LCD-button display views, so the pictures carry none.
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/model/QNL_Constant_Server.h"

#include <QLinearGradient>
#include <QPainter>

#include <iterator>

namespace editor::artwork {

namespace {

constexpr QSize kButtonSize(64, 48);
constexpr QRectF kKeyFace(3, 3, 57, 41);
constexpr QRectF kScreen(8, 8, 47, 31);
const QColor kSelectionRing(120, 200, 255);

// Backlight by colour code: 0 dark green, 1 bright green, 2 dark red,
// 3 bright red, 4 dark orange, 5 bright orange, 6 red and orange (the two
// colours across the screen), 7 none (an unlit screen).
struct Backlight {
    QColor left;
    QColor right;
};
const Backlight kBacklights[] = {
    { QColor(30, 140, 50), QColor(30, 140, 50) },   { QColor(80, 235, 90), QColor(80, 235, 90) },
    { QColor(150, 30, 30), QColor(150, 30, 30) },   { QColor(250, 60, 50), QColor(250, 60, 50) },
    { QColor(180, 95, 20), QColor(180, 95, 20) },   { QColor(255, 160, 40), QColor(255, 160, 40) },
    { QColor(240, 50, 40), QColor(255, 160, 40) },  { QColor(58, 62, 60), QColor(58, 62, 60) },
};

enum class Lamp { Off, On };
enum class Selection { None, Selected };

QImage buttonPicture(const Backlight& light, Lamp lamp, Selection selection)
{
    QImage picture = blankPicture(kButtonSize);
    QPainter painter(&picture);
    preparePainter(painter);
    if (selection == Selection::Selected) {
        painter.setPen(QPen(kSelectionRing, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(kKeyFace.adjusted(-1.5, -1.5, 1.5, 1.5), 6, 6);
    }
    paintKey(painter, kKeyFace, { kKeyGrey, 5 });
    // Off, the backlight glows faintly; on, fully, brighter at its centre.
    const int dim = lamp == Lamp::On ? 100 : 280;
    QLinearGradient glow(kScreen.topLeft(), kScreen.topRight());
    glow.setColorAt(0, light.left.darker(dim));
    glow.setColorAt(1, light.right.darker(dim));
    painter.setPen(QPen(QColor(10, 10, 12), 1));
    painter.setBrush(glow);
    painter.drawRoundedRect(kScreen, 2, 2);
    if (lamp == Lamp::On) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 45));
        painter.drawRoundedRect(kScreen.adjusted(3, 2, -3, -kScreen.height() / 2), 2, 2);
    }
    return picture;
}

} // namespace

Artwork lcdButtonArtwork(const ArtworkContext&)
{
    const VYR7100_Constant_Server names;
    using NameAt = OptionalName (QNL_Constant_Server::*)(std::int32_t) const;
    struct Variant {
        NameAt name;
        Lamp lamp;
        Selection selection;
    };
    const Variant variants[] = {
        { &QNL_Constant_Server::lcdButtonOffImageNameAtIndex, Lamp::Off, Selection::None },
        { &QNL_Constant_Server::lcdButtonOnImageNameAtIndex, Lamp::On, Selection::None },
        { &QNL_Constant_Server::lcdButtonSelectedOffImageNameAtIndex, Lamp::Off, Selection::Selected },
        { &QNL_Constant_Server::lcdButtonSelectedOnImageNameAtIndex, Lamp::On, Selection::Selected },
    };
    Artwork artwork;
    for (std::int32_t colour = 0; colour < std::int32_t(std::size(kBacklights)); ++colour) {
        for (const Variant& variant : variants) {
            const OptionalName name = (names.*variant.name)(colour);
            if (name && !name->empty())
                artwork.pictures.push_back({ std::string(*name),
                                             buttonPicture(kBacklights[colour], variant.lamp, variant.selection) });
        }
    }
    return artwork;
}

} // namespace editor::artwork
