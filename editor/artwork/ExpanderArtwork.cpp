// The expander window's picture "VYR7kX": the console's dark body, laid
// out from the window's layout: a name to the left of every row of
// channel controls (the row's title in the layout), a recessed panel under
// the LCD buttons, and thin lines between the eight channel strips. The
// controls themselves are the window's matrices, drawn over it.
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/ui/EditorFonts.h"
#include "editor/ui/WindowLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace editor::artwork {

namespace {

constexpr const char* kNibName = "VYR7kX";
constexpr double kMargin = 4;
constexpr int kLabelPixelSize = 11;
const QColor kPanel(22, 22, 26);
const QColor kStripLine(60, 62, 70);

void paintBody(QPainter& painter, QSize size)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(kMargin, kMargin, size.width() - 2 * kMargin, size.height() - 2 * kMargin), 14, 14);
    paintShape(painter, body, { kBodyColour, 14 });
}

// Lines between the strips, from the top row of controls to the bottom one.
void paintStripLines(QPainter& painter, const ui::WindowLayout& layout)
{
    const auto rows = layout.viewsOfClass(QStringLiteral("QNLChannelMatrix"));
    if (rows.empty())
        return;
    const int height = layout.size.height();
    QRect span;
    for (const ui::ViewLayout* row : rows)
        span = span.united(row->frame(height));
    const ui::ViewLayout& first = *rows.front();
    painter.save();
    painter.setPen(QPen(kStripLine, 1));
    for (int column = 1; column < first.columns; ++column) {
        const double x = span.left() + column * (first.cellSize.width() + first.spacing.width()) - first.spacing.width() / 2.0;
        painter.drawLine(QPointF(x, span.top() - 4), QPointF(x, span.bottom() + 4));
    }
    painter.restore();
}

void paintRowNames(QPainter& painter, const ui::WindowLayout& layout)
{
    const int height = layout.size.height();
    painter.save();
    painter.setFont(ui::editorFont(kLabelPixelSize, ui::FontStyle::Bold));
    painter.setPen(kLabelWhite);
    for (const ui::ViewLayout& view : layout.views) {
        if (view.title.isEmpty() || view.className == QLatin1String("QNLBankTextMatrix"))
            continue;
        const QRect frame = view.frame(height);
        if (view.className == QLatin1String("QNLLCDButtonControlMatrix"))
            painter.fillRect(frame.adjusted(-6, -6, 6, 6), kPanel);
        painter.drawText(QRectF(kMargin + 10, frame.top(), frame.left() - kMargin - 22, frame.height()),
                         Qt::AlignRight | Qt::AlignVCenter, view.title);
    }
    painter.restore();
}

} // namespace

Artwork expanderArtwork(const ArtworkContext& context)
{
    auto layout = ui::WindowLayout::fromFile((context.layoutsFolder + "/" + kNibName + ".plist").toStdString());
    if (!layout || layout->size.isEmpty()) {
        std::fprintf(stderr, "vyr7k-artwork: the expander's layout: %s\n",
                     layout ? "no size" : layout.error().c_str());
        return {};
    }
    QImage picture = blankPicture(layout->size);
    QPainter painter(&picture);
    preparePainter(painter);
    paintBody(painter, layout->size);
    paintStripLines(painter, *layout);
    paintRowNames(painter, *layout);
    painter.end();
    Artwork artwork;
    artwork.pictures.push_back({ kNibName, picture });
    return artwork;
}

} // namespace editor::artwork
