#include "editor/artwork/WidgetArtwork.h"

#include "editor/artwork/PictureMakers.h"
#include "editor/ui/QNLMultiStateButton.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <iterator>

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

// The ring's colour in each colour set; the first is every other part's.
const QColor kDarkColours[] = { QColor(70, 72, 80), QColor(40, 140, 60), QColor(50, 90, 200), QColor(190, 50, 50) };
const char* const kColourSetNames[] = { "", "Green", "Blue", "Red" };

void drawPart(QPainter& painter, const WidgetPart& part, bool lit, const QColor& dark)
{
    const auto path = ui::pathFromOperations(part.outline);
    if (!path)
        return;
    // The shadow is painted in, below and to the right.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawPath(path->translated(1.5, 2));
    painter.setPen(QPen(QColor(20, 20, 24), 1.5));
    painter.setBrush(lit ? QColor(255, 170, 40) : dark);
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
        { "JoystickControlInfo", "joystick", 100, 35,
          {
              { "BTN", { 50, 50 }, { oval(38, 38, 24, 24) } },
              { "Z", { 50, 31 }, { oval(22, 22, 56, 56) } },
              { "XY", { 50, 12 }, { oval(2, 2, 96, 96) } },
          } },
        { "TrackballRingControlInfo", "trackballRing", 120, std::nullopt,
          {
              { "BALL", { 60, 60 }, { oval(25, 25, 70, 70) } },
              { "RING", { 60, 14 }, { oval(2, 2, 114, 114) } },
          },
          true },
    };
    return widgets;
}

int colourSetCount(const WidgetArtwork& widget)
{
    return widget.colourSets ? int(std::size(kColourSetNames)) : 1;
}

std::string pictureName(const WidgetArtwork& widget, int set, int lit)
{
    return widget.pictureName + std::string(kColourSetNames[set]) + std::to_string(lit);
}

platform::Plist widgetDictionary(const WidgetArtwork& widget)
{
    platform::PlistArray sets;
    for (int set = 0; set < colourSetCount(widget); ++set) {
        platform::PlistArray names;
        for (int lit = 0; lit <= int(widget.parts.size()); ++lit)
            names.push_back(platform::Plist::string(pictureName(widget, set, lit)));
        sets.push_back(std::move(names));
    }
    platform::PlistArray paths;
    paths.push_back(platform::PlistArray {});
    for (const WidgetPart& part : widget.parts) {
        platform::PlistArray operations;
        for (const PathOperation& op : part.outline)
            operations.push_back(operationDictionary(op));
        paths.push_back(std::move(operations));
    }
    platform::PlistDictionary dictionary;
    dictionary.set("ImageList", widget.colourSets ? platform::Plist(std::move(sets)) : std::move(sets.front()));
    dictionary.set("PathList", std::move(paths));
    if (widget.controlTag)
        dictionary.set("ControlTag", platform::Plist::integer(*widget.controlTag));
    return dictionary;
}

QImage widgetPicture(const WidgetArtwork& widget, int set, int lit)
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
    const int last = int(widget.parts.size());
    for (int i = last; i >= 1; --i)
        drawPart(painter, widget.parts[std::size_t(i - 1)], i == lit, kDarkColours[i == last ? set : 0]);
    return picture;
}

Artwork widgetArtwork(const ArtworkContext&)
{
    Artwork artwork;
    for (const WidgetArtwork& widget : widgetArtworks()) {
        artwork.infoEntries.emplace_back(widget.infoKey, widgetDictionary(widget));
        for (int set = 0; set < colourSetCount(widget); ++set)
            for (int lit = 0; lit <= int(widget.parts.size()); ++lit)
                artwork.pictures.push_back({ pictureName(widget, set, lit), widgetPicture(widget, set, lit) });
    }
    return artwork;
}

} // namespace editor::artwork
