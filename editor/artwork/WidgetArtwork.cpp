#include "editor/artwork/WidgetArtwork.h"

#include "editor/ui/QNLMultiStateButton.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace editor::artwork {

namespace {

using ui::PathOperation;

PathOperation oval(int left, int top, int width, int height)
{
    PathOperation op;
    op.kind = PathOperation::Kind::Oval;
    op.x = left;
    op.y = top;
    op.width = width;
    op.height = height;
    return op;
}

platform::Plist operationDictionary(const PathOperation& op)
{
    // The widgets draw ovals only; the reader knows the other operations.
    platform::PlistDictionary entry;
    entry.set("Operation", platform::Plist::string("Oval"));
    entry.set("Left", platform::Plist::integer(op.x));
    entry.set("Top", platform::Plist::integer(op.y));
    entry.set("Width", platform::Plist::integer(op.width));
    entry.set("Height", platform::Plist::integer(op.height));
    return entry;
}

void drawPart(QPainter& painter, const WidgetPart& part, bool lit)
{
    const auto path = ui::pathFromOperations(part.outline);
    if (!path)
        return;
    // The shadow is painted in, below and to the right.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawPath(path->translated(1.5, 2));
    painter.setPen(QPen(QColor(20, 20, 24), 1.5));
    painter.setBrush(lit ? QColor(255, 170, 40) : QColor(70, 72, 80));
    painter.drawPath(*path);
    painter.setPen(lit ? QColor(20, 20, 24) : QColor(235, 235, 235));
    const QRect labelBox(part.labelCentre - QPoint(40, 8), QSize(80, 16));
    painter.drawText(labelBox, Qt::AlignCenter, QString::fromUtf8(part.label));
}

} // namespace

const std::vector<WidgetArtwork>& widgetArtworks()
{
    static const std::vector<WidgetArtwork> widgets = {
        { "JogShuttleControlInfo", "jogShuttle", 140, 16,
          {
              { "JOG", { 70, 70 }, { oval(35, 35, 70, 70) } },
              { "SHUTTLE", { 70, 18 }, { oval(2, 2, 134, 134) } },
          } },
        { "VStickControlInfo", "cursorStick", 90, 22,
          {
              { "UP", { 45, 16 }, { oval(31, 2, 28, 28) } },
              { "RT", { 75, 46 }, { oval(61, 32, 28, 28) } },
              { "DN", { 45, 76 }, { oval(31, 61, 28, 28) } },
              { "LT", { 15, 46 }, { oval(1, 32, 28, 28) } },
              { "CTR", { 45, 46 }, { oval(31, 32, 28, 28) } },
          } },
    };
    return widgets;
}

std::string pictureName(const WidgetArtwork& widget, int lit)
{
    return widget.pictureName + std::to_string(lit);
}

platform::Plist widgetDictionary(const WidgetArtwork& widget)
{
    platform::PlistArray images;
    platform::PlistArray paths;
    paths.push_back(platform::PlistArray {});
    for (int lit = 0; lit <= int(widget.parts.size()); ++lit)
        images.push_back(platform::Plist::string(pictureName(widget, lit)));
    for (const WidgetPart& part : widget.parts) {
        platform::PlistArray operations;
        for (const PathOperation& op : part.outline)
            operations.push_back(operationDictionary(op));
        paths.push_back(std::move(operations));
    }
    platform::PlistDictionary dictionary;
    dictionary.set("ImageList", std::move(images));
    dictionary.set("PathList", std::move(paths));
    dictionary.set("ControlTag", platform::Plist::integer(widget.controlTag));
    return dictionary;
}

QImage widgetPicture(const WidgetArtwork& widget, int lit)
{
    QImage picture(widget.size, widget.size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    // The last part lies below: draw from the last to the first.
    for (int i = int(widget.parts.size()); i >= 1; --i)
        drawPart(painter, widget.parts[std::size_t(i - 1)], i == lit);
    return picture;
}

} // namespace editor::artwork
