/*
 * Turns one table of widgets into pictures and matching Info.plist dictionaries. The maker at the
 * end walks the table and, for each widget, writes its dictionary and then draws one picture for
 * every combination of colour set and lit part. Both sides read the same outlines and build names
 * through the same function, so a change to the table reaches both. Parts are counted from 1
 * throughout, with 0 meaning that nothing is lit.
 */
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

// One centre value serves for both x and y, since the widgets are square and their arcs lie about
// the middle. Angles are stored as given, so a clockwise arc is passed its larger angle first.
PathOperation arc(PathOperation::Kind kind, int centre, float radius, float from, float to)
{
    PathOperation op;
    op.kind = kind;
    op.x = centre;
    op.y = centre;
    op.radius = radius;
    op.startAngle = from;
    op.endAngle = to;
    return op;
}

// The part between two circles about (centre, centre) from `from` to `to`
// degrees, counter-clockwise on screen (0 points right, 90 up): out along
// the outer circle, back along the inner one.
std::vector<PathOperation> wedge(int centre, float outer, float inner, float from, float to)
{
    // The inner arc takes the angles swapped so that it starts where the outer one stopped. For
    // UP, radius 43 runs from 45 to 135 degrees, then radius 17 from 135 back to 45.
    return { arc(PathOperation::Kind::Arc, centre, outer, from, to),
             arc(PathOperation::Kind::ClockwiseArc, centre, inner, to, from) };
}

PathOperation moveTo(int x, int y)
{
    PathOperation op;
    op.kind = PathOperation::Kind::MoveTo;
    op.x = x;
    op.y = y;
    return op;
}

// A whole ring about (centre, centre): the outer circle counter-clockwise
// and the inner one, a subpath of its own, clockwise, so the inside stays
// out of the part. Each circle is two half turns, since an arc of a full
// turn sweeps nothing.
std::vector<PathOperation> ring(int centre, int outer, int inner)
{
    return { arc(PathOperation::Kind::Arc, centre, float(outer), 0, 180),
             arc(PathOperation::Kind::Arc, centre, float(outer), 180, 360),
             moveTo(centre + inner, centre),
             arc(PathOperation::Kind::ClockwiseArc, centre, float(inner), 360, 180),
             arc(PathOperation::Kind::ClockwiseArc, centre, float(inner), 180, 0) };
}

const char* operationName(PathOperation::Kind kind)
{
    switch (kind) {
    case PathOperation::Kind::Oval:
        return "Oval";
    case PathOperation::Kind::MoveTo:
        return "MoveTo";
    case PathOperation::Kind::LineTo:
        return "LineTo";
    case PathOperation::Kind::Arc:
        return "Arc";
    case PathOperation::Kind::ClockwiseArc:
        return "ClockwiseArc";
    }
    return "";
}

// The fields x and y are written under different keys according to the kind: a box's corner, a
// point or a centre. Coordinates and sizes are integers, while radius and angles are reals.
platform::Plist operationDictionary(const PathOperation& op)
{
    platform::PlistDictionary entry;
    entry.set("Operation", platform::Plist::string(operationName(op.kind)));
    switch (op.kind) {
    case PathOperation::Kind::Oval:
        entry.set("Left", platform::Plist::integer(op.x));
        entry.set("Top", platform::Plist::integer(op.y));
        entry.set("Width", platform::Plist::integer(op.width));
        entry.set("Height", platform::Plist::integer(op.height));
        break;
    case PathOperation::Kind::MoveTo:
    case PathOperation::Kind::LineTo:
        entry.set("X", platform::Plist::integer(op.x));
        entry.set("Y", platform::Plist::integer(op.y));
        break;
    case PathOperation::Kind::Arc:
    case PathOperation::Kind::ClockwiseArc:
        entry.set("CenterX", platform::Plist::integer(op.x));
        entry.set("CenterY", platform::Plist::integer(op.y));
        entry.set("Radius", platform::Plist::real(op.radius));
        entry.set("StartAngle", platform::Plist::real(op.startAngle));
        entry.set("EndAngle", platform::Plist::real(op.endAngle));
        break;
    }
    return entry;
}

// The ring's colour in each colour set; the first is every other part's.
const QColor kDarkColours[] = { QColor(70, 72, 80), QColor(40, 140, 60), QColor(50, 90, 200), QColor(190, 50, 50) };
// Runs parallel to kDarkColours: the same index picks the colour and the piece of the picture
// name. colourSetCount takes its count from here, so a new name needs a colour at the same place.
const char* const kColourSetNames[] = { "", "Green", "Blue", "Red" };

void drawPart(QPainter& painter, const WidgetPart& part, bool lit, const QColor& dark)
{
    const auto path = ui::pathFromOperations(part.outline);
    if (!path)
        return;
    // The shadow is painted in, below and to the right.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    // Painted first, so the part's own fill covers all of the shadow but its lower right edge.
    painter.drawPath(path->translated(1.5, 2));
    painter.setPen(QPen(QColor(20, 20, 24), 1.5));
    painter.setBrush(lit ? QColor(255, 170, 40) : dark);
    painter.drawPath(*path);
    painter.setPen(lit ? QColor(20, 20, 24) : QColor(235, 235, 235));
    // The offset is half the box's size, which centres the box on labelCentre: JOG at (70, 70)
    // gets x 30 to 110 and y 62 to 78.
    const QRect labelBox(part.labelCentre - QPoint(40, 8), QSize(80, 16));
    painter.drawText(labelBox, Qt::AlignCenter, QString::fromUtf8(part.label));
}

} // namespace

// Order matters within a widget, as the last part is painted lowest and is the one a colour set
// tints. The outer radii stay at least 2 pixels short of half the widget's size, which leaves room
// for the shadow's drop of 2. RT starts at -45 and not 315 so that its angles still ascend to 45.
const std::vector<WidgetArtwork>& widgetArtworks()
{
    static const std::vector<WidgetArtwork> widgets = {
        { "JogShuttleControlInfo", "jogShuttle", 140, 16,
          {
              { "JOG", { 70, 70 }, { oval(35, 35, 70, 70) } },
              { "SHUTTLE", { 70, 18 }, ring(70, 67, 38) },
          } },
        { "VStickControlInfo", "cursorStick", 90, 22,
          {
              { "UP", { 45, 14 }, wedge(45, 43, 17, 45, 135) },
              { "RT", { 76, 45 }, wedge(45, 43, 17, -45, 45) },
              { "DN", { 45, 76 }, wedge(45, 43, 17, 225, 315) },
              { "LT", { 14, 45 }, wedge(45, 43, 17, 135, 225) },
              { "CTR", { 45, 45 }, { oval(31, 31, 28, 28) } },
          } },
        { "JoystickControlInfo", "joystick", 100, 35,
          {
              { "BTN", { 50, 50 }, { oval(39, 39, 22, 22) } },
              { "Z", { 50, 31 }, ring(50, 28, 12) },
              { "XY", { 50, 12 }, ring(50, 48, 29) },
          } },
        { "TrackballRingControlInfo", "trackballRing", 120, std::nullopt,
          {
              { "BALL", { 60, 60 }, { oval(25, 25, 70, 70) } },
              { "RING", { 60, 14 }, ring(60, 57, 37) },
          },
          true },
    };
    return widgets;
}

int colourSetCount(const WidgetArtwork& widget)
{
    return widget.colourSets ? int(std::size(kColourSetNames)) : 1;
}

// Set 1 with part 2 lit gives "trackballRingGreen2"; the default set adds nothing, as in
// "cursorStick0".
std::string pictureName(const WidgetArtwork& widget, int set, int lit)
{
    return widget.pictureName + std::string(kColourSetNames[set]) + std::to_string(lit);
}

platform::Plist widgetDictionary(const WidgetArtwork& widget)
{
    platform::PlistArray sets;
    for (int set = 0; set < colourSetCount(widget); ++set) {
        // Holds one name more than there are parts, so that the index of a name is its lit value.
        platform::PlistArray names;
        for (int lit = 0; lit <= int(widget.parts.size()); ++lit)
            names.push_back(platform::Plist::string(pictureName(widget, set, lit)));
        sets.push_back(std::move(names));
    }
    platform::PlistArray paths;
    // The empty first entry stands for "nothing lit" and makes part i's outline entry i, in step
    // with the image names.
    paths.push_back(platform::PlistArray {});
    for (const WidgetPart& part : widget.parts) {
        platform::PlistArray operations;
        for (const PathOperation& op : part.outline)
            operations.push_back(operationDictionary(op));
        paths.push_back(std::move(operations));
    }
    platform::PlistDictionary dictionary;
    // Without colour sets the single list of names is stored directly, not wrapped in an outer
    // array. The front element exists because colourSetCount is never below 1.
    dictionary.set("ImageList", widget.colourSets ? platform::Plist(std::move(sets)) : std::move(sets.front()));
    dictionary.set("PathList", std::move(paths));
    // A widget without a tag gets no ControlTag key at all, rather than a zero.
    if (widget.controlTag)
        dictionary.set("ControlTag", platform::Plist::integer(*widget.controlTag));
    return dictionary;
}

QImage widgetPicture(const WidgetArtwork& widget, int set, int lit)
{
    QImage picture(widget.size, widget.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    // The last part lies below: draw from the last to the first.
    const int last = int(widget.parts.size());
    // Only the last part takes the set's colour; the others use entry 0. For the trackball ring
    // with set 2 and part 1 lit, RING is drawn first in blue, then BALL in the lit colour. A lit
    // ring looks the same in every set, because the lit colour replaces the dark one.
    for (int i = last; i >= 1; --i)
        drawPart(painter, widget.parts[std::size_t(i - 1)], i == lit, kDarkColours[i == last ? set : 0]);
    return picture;
}

// The present table yields 25 pictures: 3 for the jog shuttle, 6 for the cursor stick, 4 for the
// joystick and 4 times 3 for the trackball ring.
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
