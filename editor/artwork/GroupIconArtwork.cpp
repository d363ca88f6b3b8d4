// The group icons of the keyset summary, under the names the surface
// description gives each data group (groupIconNameForGroup): a small
// picture of the kind of control the group holds. Every name the
// description gives must have a drawing here, so a new name fails the
// build rather than showing no icon.
#include "editor/artwork/ConsolePaint.h"
#include "editor/artwork/PictureMakers.h"
#include "editor/model/QNL_Constant_Server.h"

#include <QPainter>
#include <QPainterPath>

#include <iterator>
#include <set>
#include <string_view>

namespace editor::artwork {

namespace {

// The drawings below use fixed coordinates laid out for a 32-pixel square, so changing this
// resizes the canvas but does not scale what is drawn on it.
constexpr int kIconSize = 32;
const QColor kKnob(92, 94, 104);
const QColor kScreenGreen(60, 200, 80);

void squareButton(QPainter& p) { paintKey(p, QRectF(5, 5, 21, 21), { kKeyGrey, 4 }); }

void rectangularButton(QPainter& p) { paintKey(p, QRectF(2, 9, 27, 14), { kKeyGrey, 3 }); }

void transport(QPainter& p)
{
    paintKey(p, QRectF(3, 5, 25, 21), { kKeyGrey, 4 });
    // The key's centre is (15.5, 15.5); the triangle's corners average to (15, 15.5), so it looks
    // centred although its box, 12 to 21, is not.
    QPainterPath play;
    play.moveTo(12, 10);
    play.lineTo(21, 15.5);
    play.lineTo(12, 21);
    play.closeSubpath();
    p.fillPath(play, kLabelWhite);
}

void encoder(QPainter& p)
{
    QPainterPath knob;
    knob.addEllipse(QRectF(5, 5, 21, 21));
    paintShape(p, knob, { kKnob });
    p.setPen(QPen(kLampAmber, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The pointer runs from the knob's centre to y 7.5, and the knob's rim is at y 5, so the round
    // cap ends inside the knob.
    p.drawLine(QPointF(15.5, 15.5), QPointF(15.5, 7.5));
}

void trackball(QPainter& p)
{
    QPainterPath ball;
    ball.addEllipse(QRectF(4, 4, 23, 23));
    paintShape(p, ball, { QColor(120, 124, 140) });
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QRectF(9, 8, 7, 5));
}

void trackballRing(QPainter& p)
{
    QPainterPath ring;
    ring.addEllipse(QRectF(2, 2, 27, 27));
    ring.addEllipse(QRectF(9, 9, 13, 13));
    // Points inside the inner ellipse lie within both outlines, an even count, and stay unfilled.
    // Both ellipses run the same way round, so a winding fill would close the hole.
    ring.setFillRule(Qt::OddEvenFill);
    paintShape(p, ring, { kLampAmber.darker(130) });
}

void keypad(QPainter& p)
{
    // A step of 10 with keys 8 wide leaves gaps of 2; the third key ends at 30, inside the
    // 32-pixel icon.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            paintKey(p, QRectF(2 + column * 10, 2 + row * 10, 8, 8), { kKeyGrey, 2 });
}

void cursorStick(QPainter& p)
{
    const QPointF centre(15.5, 15.5);
    for (int turn = 0; turn < 4; ++turn) {
        QPainterPath arrow;
        // The arrow is described about the origin, pointing up, and each pass turns it a further
        // 90 degrees. Translating before rotating makes it turn about the icon's centre; the first
        // tip lands at (15.5, 2.5).
        arrow.moveTo(0, -13);
        arrow.lineTo(6, -7);
        arrow.lineTo(-6, -7);
        arrow.closeSubpath();
        // Save and restore keep one pass's translation and rotation from adding to the next, and
        // leave the button below in untransformed coordinates.
        p.save();
        p.translate(centre);
        p.rotate(90 * turn);
        p.fillPath(arrow, kLabelWhite);
        p.restore();
    }
    QPainterPath button;
    button.addEllipse(centre, 5, 5);
    paintShape(p, button, { kKeyGrey });
}

void fader(QPainter& p, bool touched)
{
    paintRecess(p, QRectF(13, 1, 6, 30), 3);
    // The translucent halo must come before the cap: the cap covers its middle and leaves a rim 2
    // pixels wide on every side.
    if (touched) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 40, 90));
        p.drawRoundedRect(QRectF(5, 9, 22, 14), 5, 5);
    }
    paintKey(p, QRectF(7, 11, 18, 10), { QColor(150, 152, 160), 2 });
    p.setPen(QPen(QColor(30, 30, 34), 1));
    p.drawLine(QPointF(8, 16), QPointF(24, 16));
}

void joystick(QPainter& p, const QColor& top)
{
    QPainterPath base;
    base.addEllipse(QRectF(4, 18, 24, 11));
    paintShape(p, base, { kKeyGrey });
    p.setPen(QPen(QColor(20, 20, 24), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 23), QPointF(16, 10));
    // The ball, reaching down to y 14, is painted last so that it hides the stem's upper end at y
    // 10.
    QPainterPath ball;
    ball.addEllipse(QRectF(10, 2, 12, 12));
    paintShape(p, ball, { top });
}

void trackArmButton(QPainter& p)
{
    paintKey(p, QRectF(4, 6, 23, 19), { kKeyGrey, 9 });
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 50, 40));
    p.drawEllipse(QRectF(12, 12, 7, 7));
}

void lcdButton(QPainter& p)
{
    paintKey(p, QRectF(3, 5, 25, 21), { kKeyGrey, 4 });
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.setBrush(kScreenGreen);
    p.drawRoundedRect(QRectF(7, 9, 17, 13), 1.5, 1.5);
}

// Icon name, its drawing.
struct GroupIcon {
    std::string_view name;
    // A plain function pointer, so a table entry may be a lambda only if it captures nothing. The
    // lambdas adapt drawings that take a second argument.
    void (*draw)(QPainter&);
};
const GroupIcon kGroupIcons[] = {
    { "vyr7k_sqbtn", squareButton },
    { "vyr7k_rectbtn", rectangularButton },
    { "vyr7kxport", transport },
    { "vyr7kencoder", encoder },
    { "vyr7ktball", trackball },
    { "vyr7ktb_ring", trackballRing },
    { "vyr7kkeypad", keypad },
    { "vyr7kvstk", cursorStick },
    { "vyr7kfantom", [](QPainter& p) { fader(p, true); } },
    { "minifdr", [](QPainter& p) { fader(p, false); } },
    { "vyr7kpanjoy", [](QPainter& p) { joystick(p, QColor(40, 40, 46)); } },
    { "mini_spjoystk", [](QPainter& p) { joystick(p, kLampAmber.darker(120)); } },
    { "vyr7ktrkbtn", trackArmButton },
    { "vyr7klcdbtn", lcdButton },
};

const GroupIcon* iconNamed(std::string_view name)
{
    for (const GroupIcon& icon : kGroupIcons)
        if (icon.name == name)
            return &icon;
    return nullptr;
}

} // namespace

// Asks for the name of group 0, 1, 2 and so on, and stops at the first group without one; a group
// numbered after such a gap would not be reached.
Artwork groupIconArtwork(const ArtworkContext&)
{
    const VYR7100_Constant_Server names;
    Artwork artwork;
    // Holds views and not copies, so the text behind each name has to outlive the loop.
    std::set<std::string_view> drawn;
    for (std::int32_t group = 0;; ++group) {
        const OptionalName name = names.groupIconNameForGroup(group);
        if (!name)
            break;
        // Groups may share an icon. Drawing it again would give two pictures one name, which the
        // build rejects.
        if (!drawn.insert(*name).second)
            continue;
        const GroupIcon* icon = iconNamed(*name);
        if (!icon) {
            artwork.error = "no drawing for the group icon " + std::string(*name);
            return artwork;
        }
        QImage picture = blankPicture(QSize(kIconSize, kIconSize));
        QPainter painter(&picture);
        preparePainter(painter);
        icon->draw(painter);
        // The painter must let go of the image before the image is moved into the list, since it
        // would otherwise still be active on it.
        painter.end();
        artwork.pictures.push_back({ std::string(*name), std::move(picture) });
    }
    return artwork;
}

} // namespace editor::artwork
