// The main window's picture, "VYR7kMainWindow": the console's body drawn
// from the main window's layout, with a sunk panel behind every group of
// controls, a dark glass behind the displays, wells for the jog and the
// stick, and the console's name. The window's mask follows its alpha.
// The about box's movie still shows the same console, lit, on black.
#include "editor/artwork/CellArtwork.h"
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/artwork/WidgetArtwork.h"
#include "editor/artwork/WindowLayouts.h"
#include "editor/ui/CellPictures.h"
#include "editor/views/MainWindow.h"
#include "editor/views/QNLAboutBoxController.h"

#include <QBrush>
#include <QPainter>
#include <QTransform>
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

// The console with its controls in place: every drawn cell, the jog and
// the stick, nothing lit.
QImage populatedConsole(const ui::WindowLayout& layout, QImage console)
{
    QPainter painter(&console);
    preparePainter(painter);
    for (const ui::ViewLayout& view : layout.views) {
        const QRect frame = view.frame(layout.size.height());
        if (ui::cellPictureNames(view.style, view.cellSize)) {
            const QImage cell = cellPicture(view.style, view.cellSize, false);
            for (std::size_t i = 0; i < view.cells.size() && int(i) < view.rows * view.columns; ++i) {
                const int row = int(i) / std::max(view.columns, 1);
                const int column = int(i) % std::max(view.columns, 1);
                painter.drawImage(frame.topLeft() + QPoint(column * (view.cellSize.width() + view.spacing.width()),
                                                           row * (view.cellSize.height() + view.spacing.height())),
                                  cell);
            }
        }
        for (const WidgetArtwork& widget : widgetArtworks())
            if (widget.controlTag == view.tag && isRound(view.className))
                painter.drawImage(frame.topLeft(), widgetPicture(widget, 0, 0));
    }
    return console;
}

// The console seen from above on black, with a warm light from below, at
// twice the movie view's size of the about box's layout.
QImage aboutStill(const QImage& console, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    preparePainter(painter);
    // A wide glow that fades out before the picture's edges, so the still
    // meets the about box's black without a seam.
    const double reach = size.height() * 0.3;
    QRadialGradient glow(QPointF(0, 0), reach);
    glow.setColorAt(0, QColor(255, 150, 40, 80));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    QBrush light(glow);
    light.setTransform(QTransform::fromTranslate(size.width() / 2.0, size.height() - reach).scale(2.5, 1));
    painter.fillRect(picture.rect(), light);
    const QSize fitted = console.size().scaled(size * 0.86, Qt::KeepAspectRatio);
    const QRect place(QPoint((size.width() - fitted.width()) / 2, int(size.height() * 0.06)), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, console);
    return picture;
}

QSize movieViewSize(const NamedLayouts& read)
{
    const auto about = read.layouts.find(QStringLiteral("VYR7kAboutBox"));
    if (about != read.layouts.end())
        for (const ui::ViewLayout& view : about->second.views)
            if (view.className == QLatin1String("QNLMovieView") && !view.frameYUp.isEmpty())
                return view.frameYUp.size() * 2;
    return QSize(720, 400);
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
    QImage console = consoleImage(main->second);
    artwork.pictures.push_back(
        { views::kAboutMovieStill, aboutStill(populatedConsole(main->second, console), movieViewSize(read)) });
    artwork.pictures.push_back({ kMainWindowPicture, std::move(console) });
    return artwork;
}

} // namespace editor::artwork
