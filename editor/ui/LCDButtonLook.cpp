/*
 * Gathers the picture names of one button state and lays out and paints button text. Drawing takes
 * its line positions from lcdButtonLineOffsets(), measured upwards from the bottom edge, and turns
 * them into Qt's downward coordinates. The text attributes for the plain and selected looks are
 * made here too, and callers hand them to the drawing function.
 */
#include "editor/ui/LCDButtonLook.h"

#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/EditorFonts.h"
#include "editor/ui/QNLDisplay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

namespace editor::ui {

LCDButtonPictureSet LCDButtonPictureSet::load(const QNL_Constant_Server& server, LCDButtonPictures kind)
{
    using Lookup = OptionalName (QNL_Constant_Server::*)(std::int32_t) const;
    // Indexed by the value of LCDButtonPictures, so the entries must keep the order of that enum.
    static constexpr Lookup kLookups[] = {
        &QNL_Constant_Server::lcdButtonOffImageNameAtIndex,
        &QNL_Constant_Server::lcdButtonOnImageNameAtIndex,
        &QNL_Constant_Server::lcdButtonSelectedOffImageNameAtIndex,
        &QNL_Constant_Server::lcdButtonSelectedOnImageNameAtIndex,
    };
    const Lookup lookup = kLookups[std::size_t(kind)];
    LCDButtonPictureSet set;
    for (int code = 0; code < kLCDButtonColourCount; ++code) {
        // A code without a name keeps its empty string, for which ImageStore returns a null
        // pixmap.
        if (const OptionalName name = (server.*lookup)(code))
            set.names_[std::size_t(code)] = QString::fromUtf8(name->data(), qsizetype(name->size()));
    }
    return set;
}

namespace {
// Monaco 10 in the button's looks.
constexpr int kTextPixelSize = 10;
const QColor kTranslucentWhite = QColor::fromRgbF(1, 1, 1, 0.4f);
} // namespace

QColor lcdButtonDisplayBackground(bool selected) { return selected ? kTranslucentWhite : QColor(Qt::transparent); }

TextAttributes lcdButtonDisplayText(bool selected)
{
    return TextAttributes { fixedPitchFont(kTextPixelSize), selected ? QColor(Qt::black) : kTranslucentWhite };
}

std::vector<int> lcdButtonLineOffsets(int lineCount, int viewHeight)
{
    std::vector<int> offsets;
    // Also keeps the division below from meeting a zero count.
    if (lineCount < 1)
        return offsets;
    // For a view 40 high with three lines, h = 38 / 3 = 12 and the offsets are 24, 12, 0. At a
    // height of 2 or less h is 0 and the lines all rest on the bottom edge.
    const int h = viewHeight > 2 ? (viewHeight - 2) / lineCount : 0;
    for (int i = 0; i < lineCount; ++i)
        offsets.push_back((lineCount - 1 - i) * h);
    return offsets;
}

void drawLCDButtonText(QPainter& painter, const QRectF& bounds, const QString& text, const TextAttributes& attributes)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // split() gives at least one entry, even for an empty text, so there is one offset for each
    // line and the index below stays in range.
    const std::vector<int> offsets = lcdButtonLineOffsets(int(lines.size()), int(bounds.height()));
    const QFontMetricsF metrics(attributes.font);
    painter.save();
    painter.setFont(attributes.font);
    painter.setPen(attributes.colour);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal width = metrics.horizontalAdvance(lines[i]);
        // A line wider than the bounds sticks out equally on both sides: 60 in a width of 50
        // starts 5 to the left. Nothing is clipped here.
        const qreal x = bounds.x() + (bounds.width() - width) * 0.5;
        // The line's box rests on its offset above the bottom edge.
        const qreal bottom = bounds.bottom() - offsets[std::size_t(i)];
        // The box has just the measured size of the line, so left and top alignment keep the
        // centring worked out above.
        painter.drawText(QRectF(x, bottom - metrics.height(), width, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         lines[i]);
    }
    painter.restore();
}

} // namespace editor::ui
