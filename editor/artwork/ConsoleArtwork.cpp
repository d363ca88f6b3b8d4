// The main window's picture, "VYR7kMainWindow": the console's body drawn
// from the main window's layout, with a sunk panel behind every group of
// controls, a dark glass behind the displays, wells for the jog and the
// stick, and the console's name. The window's mask follows its alpha.
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/artwork/WindowLayouts.h"
#include "editor/views/MainWindow.h"

#include <QPainter>
#include <QPainterPath>

namespace editor::artwork {

namespace {

constexpr const char* kMainWindowNib = "MainMenu";
constexpr const char* kMainWindowPicture = "VYR7kMainWindow";
constexpr int kPanelMargin = 4;
constexpr int kGlassMargin = 6;

bool isRound(const QString& className)
{
    return className == QLatin1String("QNLJogShuttlePlace") || className == QLatin1String("QNLCursorStickPlace");
}

bool isDisplay(const QString& className)
{
    return className == QLatin1String("QNLDisplayPlace") || className == QLatin1String("QNLTimecodePlace");
}

// Black glass in a bezel, around the displays that sit together.
void paintGlass(QPainter& painter, const QRectF& bounds)
{
    paintRecess(painter, bounds.adjusted(-kGlassMargin, -kGlassMargin, kGlassMargin, kGlassMargin), 6);
    painter.save();
    painter.setPen(Qt::NoPen);
    QLinearGradient sheen(bounds.topLeft(), bounds.bottomLeft());
    sheen.setColorAt(0, QColor(18, 24, 22));
    sheen.setColorAt(1, QColor(6, 8, 8));
    painter.setBrush(sheen);
    painter.drawRoundedRect(bounds.adjusted(-2, -2, 2, 2), 3, 3);
    painter.restore();
}

void paintName(QPainter& painter, const QRectF& box)
{
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(font);
    painter.setPen(QColor(200, 202, 210));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VYR-7100"));
    font.setPixelSize(10);
    font.setBold(false);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(font);
    painter.setPen(kLampAmber.darker(120));
    painter.drawText(box.adjusted(118, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ETHERNET"));
    painter.restore();
}

QImage consoleImage(const ui::WindowLayout& layout)
{
    const QSize size = layout.size;
    QImage picture = views::consolePicture(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    preparePainter(painter);
    QRectF displays;
    QRectF lowest;
    for (const ui::ViewLayout& view : layout.views) {
        const QRectF frame = view.frame(size.height());
        if (isDisplay(view.className)) {
            if (view.className == QLatin1String("QNLTimecodePlace"))
                paintGlass(painter, frame);
            else
                displays = displays.united(frame);
        } else if (isRound(view.className)) {
            QPainterPath well;
            well.addEllipse(frame.adjusted(-kPanelMargin, -kPanelMargin, kPanelMargin, kPanelMargin));
            paintRecess(painter, well);
        } else {
            paintRecess(painter, frame.adjusted(-kPanelMargin, -kPanelMargin, kPanelMargin, kPanelMargin), 5);
        }
        if (!isRound(view.className) && frame.bottom() > lowest.bottom())
            lowest = frame;
    }
    if (!displays.isEmpty())
        paintGlass(painter, displays);
    // The name sits under the lowest row at the left.
    const double top = lowest.bottom() + 12;
    if (top + 24 < size.height() - 16)
        paintName(painter, QRectF(40, top, 320, 24));
    return picture;
}

} // namespace

Artwork consoleArtwork(const ArtworkContext& context)
{
    Artwork artwork;
    NamedLayouts read = readWindowLayouts(context);
    artwork.error = read.error;
    const auto main = read.layouts.find(QString::fromLatin1(kMainWindowNib));
    if (main == read.layouts.end() || main->second.size.isEmpty()) {
        if (artwork.error.empty())
            artwork.error = std::string("no layout ") + kMainWindowNib + " with a size";
        return artwork;
    }
    artwork.pictures.push_back({ kMainWindowPicture, consoleImage(main->second) });
    return artwork;
}

} // namespace editor::artwork
