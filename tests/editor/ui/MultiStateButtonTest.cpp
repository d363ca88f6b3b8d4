// Multi-state widgets: outlines from their dictionaries, the part hit by
// press, drag and release, the lit picture, remote selections and the
// trackball rings' colour sets; broken dictionaries leave placeholders.
#include "editor/ui/QNLMultiStateButton.h"

#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/MultiStateWidgetInfo.h"
#include "platform/app/NotificationCenter.h"
#include "platform/bundle/Bundle.h"
#include "platform/log/Log.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/editor/EditorTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <filesystem>
#include <memory>

namespace {

using editor::ui::QNLMultiStateButton;
using platform::Plist;
using platform::PlistArray;
using tests::dictionaryOf;

// Builds widget dictionaries in memory and checks what multi-state widgets make of them: outlines,
// hit parts, pictures and selections. The helper functions describe outlines as property lists;
// the fixture writes them with one-coloured pictures into a bundle on disk, from which a widget
// loads itself in awakeFromNib. A test then sends mouse events or posts notifications and reads
// the part from intValue and the picture from the colour of a grabbed pixel. Widgets that take
// selections from the controller need startController first. The last test uses the editor's own
// bundle instead.
Plist oval(int left, int top, int width, int height)
{
    return Plist(dictionaryOf({ { "Operation", Plist::string("Oval") },
                                { "Left", Plist::integer(left) },
                                { "Top", Plist::integer(top) },
                                { "Width", Plist::integer(width) },
                                { "Height", Plist::integer(height) } }));
}

// Serves both MoveTo and LineTo, which take the same two operands.
Plist point(const char* operation, int x, int y)
{
    return Plist(dictionaryOf(
        { { "Operation", Plist::string(operation) }, { "X", Plist::integer(x) }, { "Y", Plist::integer(y) } }));
}

// Angles are in degrees, counted from the right of the centre and growing upwards on screen: with
// centre (50, 50) and radius 30, 0 is the point (80, 50) and 90 is (50, 20).
Plist arc(const char* operation, int x, int y, double radius, double start, double end)
{
    return Plist(dictionaryOf({ { "Operation", Plist::string(operation) },
                                { "CenterX", Plist::integer(x) },
                                { "CenterY", Plist::integer(y) },
                                { "Radius", Plist::real(radius) },
                                { "StartAngle", Plist::real(start) },
                                { "EndAngle", Plist::real(end) } }));
}

// Makes an ImageList of one set; the rings' test nests four of these to get one set for each
// colour.
Plist names(std::initializer_list<const char*> list)
{
    PlistArray array;
    for (const char* name : list)
        array.push_back(Plist::string(name));
    return Plist(array);
}

// [ignored, [Oval 0, 0, 20, 20], [Oval 30, 0, 20, 20]]
Plist twoOvals()
{
    return Plist(PlistArray { Plist(PlistArray { oval(90, 90, 9, 9) }), Plist(PlistArray { oval(0, 0, 20, 20) }),
                              Plist(PlistArray { oval(30, 0, 20, 20) }) });
}

// Entry i is the colour of picture p<i>, so a pixel's colour tells which picture a widget shows.
// Eight are needed because the rings use four sets of two pictures.
const QColor kPictureColours[] = { Qt::black, Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::gray };

// Widgets are sized 60 x 30 like the pictures of the fixture bundles, so mouse positions, outline
// coordinates and picture pixels all share one scale.
class MultiStateButtonTest : public tests::EditorTest {
protected:
    // A bundle whose Info.plist holds `widgets` and whose resources hold
    // the pictures p0 to p7 (60 x 30, each one colour of kPictureColours).
    const platform::Bundle& fixtureBundle(const char* name, platform::PlistDictionary widgets)
    {
        // The name becomes part of the path and of the bundle identifier, so bundles made within
        // one test need different names.
        const std::string path = tests::TestEnvironment::root() + "/" + name + ".app";
        std::filesystem::create_directories(path + "/Contents/Resources");
        for (int i = 0; i < 8; ++i) {
            QImage picture(60, 30, QImage::Format_RGB32);
            picture.fill(kPictureColours[i]);
            // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
            // return a bundle.
            EXPECT_TRUE(picture.save(QString::fromStdString(path + "/Contents/Resources/p" + std::to_string(i) + ".png")));
        }
        widgets.set("CFBundleIdentifier", Plist::string(std::string("org.example.") + name));
        EXPECT_TRUE(platform::plist::writeFileAtomic(path + "/Contents/Info.plist", Plist(widgets)));
        platform::Bundle* bundle = platform::Bundle::open(path);
        EXPECT_TRUE(bundle);
        return *bundle;
    }

    // The pictures are of one colour, so a single pixel is enough. This one lies outside both
    // ovals, whose right and lower edges are at 50 and 20.
    static QColor shownColour(QNLMultiStateButton& button) { return button.grab().toImage().pixelColor(55, 25); }

    static void mouse(QWidget* widget, QEvent::Type type, QPoint at)
    {
        // Qt's held buttons describe the state after the event: on a release the left button is no
        // longer among them, while on a press or a drag it is.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent delivers before it returns, so the event may live on the stack and the caller
        // can check the result at once.
        QApplication::sendEvent(widget, &event);
    }
};

TEST_F(MultiStateButtonTest, OutlinesFollowTheirOperations)
{
    // Only the PathList varies between calls; the four picture names stay the same and no picture
    // file is loaded for them here.
    const auto read = [](Plist pathList) {
        return editor::ui::readMultiStateWidgetInfo(
            Plist(dictionaryOf({ { "ImageList", names({ "p0", "p1", "p2", "p3" }) }, { "PathList", pathList } })),
            editor::ui::ImageListForm::OneSet);
    };
    // Entry 0 is a filler, as part numbers start at 1. Entries 1 and 3 are quarter discs around
    // (50, 50), swept upwards and downwards; entry 2 has no operations.
    const auto info = read(Plist(PlistArray {
        Plist(PlistArray {}),
        Plist(PlistArray { point("MoveTo", 50, 50), point("LineTo", 80, 50), arc("Arc", 50, 50, 30, 0, 90) }),
        Plist(PlistArray {}),
        Plist(PlistArray { point("MoveTo", 50, 50), point("LineTo", 80, 50), Plist::string("junk"),
                           Plist(dictionaryOf({ { "Operation", Plist::string("Spiral") } })),
                           arc("ClockwiseArc", 50, 50, 30, 0, -90) }),
    }));
    ASSERT_TRUE(info);
    ASSERT_EQ(info->partPaths.size(), 4u);
    EXPECT_TRUE(info->partPaths[2].empty()) << "an empty entry leaves its part without an outline";
    // Five items go in; the string and the "Spiral" dictionary drop out, which leaves MoveTo,
    // LineTo and ClockwiseArc.
    EXPECT_EQ(info->partPaths[3].size(), 3u) << "unknown operations are skipped";
    const auto counterClockwise = editor::ui::pathFromOperations(info->partPaths[1]);
    const auto clockwise = editor::ui::pathFromOperations(info->partPaths[3]);
    ASSERT_TRUE(counterClockwise && clockwise);
    // No operations give no path at all, as distinct from an empty path that contains nothing.
    EXPECT_FALSE(editor::ui::pathFromOperations(info->partPaths[2]));
    struct Case {
        QPointF at;
        bool inCounterClockwise;
        bool inClockwise;
    } cases[] = {
        { { 60, 40 }, true, false },  // above and right of the centre, on screen
        { { 60, 60 }, false, true },  // below and right
        { { 40, 40 }, false, false }, // above and left
        { { 90, 50 }, false, false }, // beyond the radius
    };
    // The points are offsets from the centre (50, 50): (60, 40) is about 14 away and so within the
    // radius of 30, whereas (90, 50) is 40 away. The first two points tell the sweep directions
    // apart, as swapping them would swap the answers.
    for (const Case& c : cases) {
        EXPECT_EQ(counterClockwise->contains(c.at), c.inCounterClockwise) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(clockwise->contains(c.at), c.inClockwise) << c.at.x() << "," << c.at.y();
    }

    // A part that starts with an arc starts where the arc does: a wedge
    // between two circles holds nothing outside it.
    const auto wedge = editor::ui::pathFromOperations(
        { editor::ui::PathOperation { editor::ui::PathOperation::Kind::Arc, 50, 50, 0, 0, 40, 45, 135 },
          editor::ui::PathOperation { editor::ui::PathOperation::Kind::ClockwiseArc, 50, 50, 0, 0, 20, 135, 45 } });
    ASSERT_TRUE(wedge);
    // 30 above the centre, hence between the inner radius of 20 and the outer one of 40.
    EXPECT_TRUE(wedge->contains(QPointF(50, 20)));
    EXPECT_FALSE(wedge->contains(QPointF(50, 40))) << "inside the inner circle";
    // This point is about 40.3 from the centre, just beyond the outer circle. Had the path begun
    // at (0, 0), lines from there to about (78, 22), where the outer arc starts, and back from
    // (64, 36), where the inner one ends, would enclose it: at x = 30 they pass at about y = 8 and
    // y = 17.
    EXPECT_FALSE(wedge->contains(QPointF(30, 15))) << "between the origin and the arc";

    // Real operands truncate towards zero.
    const auto truncated = read(Plist(PlistArray {
        Plist(PlistArray {}),
        Plist(PlistArray { Plist(dictionaryOf({ { "Operation", Plist::string("Oval") }, { "Left", Plist::real(-1.9) },
                                                { "Top", Plist::real(2.9) }, { "Width", Plist::real(10.99) },
                                                { "Height", Plist::integer(4) } })) }),
    }));
    ASSERT_TRUE(truncated);
    const auto& op = truncated->partPaths[1].at(0);
    // An oval's Left and Top are kept in x and y. The -1.9 tells truncation from rounding down,
    // which would give -2; 10.99 tells it from rounding to the nearest, which would give 11.
    EXPECT_EQ((std::vector<int> { op.x, op.y, op.width, op.height }), (std::vector<int> { -1, 2, 10, 4 }));
}

TEST_F(MultiStateButtonTest, PressDragAndReleaseReportTheirParts)
{
    startController();
    // Three pictures for two parts: p0 is the dark one, p1 and p2 show part 1 and part 2 lit.
    const auto& bundle = fixtureBundle(
        "Ovals", dictionaryOf({ { "JogShuttleControlInfo",
                                  Plist(dictionaryOf({ { "ImageList", names({ "p0", "p1", "p2" }) },
                                                       { "PathList", twoOvals() },
                                                       { "ControlTag", Plist::integer(16) } })) } }));
    editor::ui::JogShuttleControl jog;
    jog.awakeFromNib(bundle);
    jog.resize(60, 30);
    // The tag comes from the dictionary's ControlTag.
    EXPECT_EQ(jog.tag(), 16);
    std::vector<int> parts;
    // Replaces the default action, so these clicks are recorded and do not select anything in the
    // controller.
    jog.setAction([&](QNLMultiStateButton& button) { parts.push_back(button.intValue()); });

    tests::clickAt(&jog, { 55, 25 });
    // One click gives two entries, since the action runs on the press and again on the release.
    // Part 0 means that no part has been hit yet.
    EXPECT_EQ(parts, (std::vector<int> { 0, 0 })) << "the first click outside every part";
    EXPECT_EQ(shownColour(jog), kPictureColours[0]);
    parts.clear();
    tests::clickAt(&jog, { 10, 10 });
    tests::clickAt(&jog, { 25, 25 });
    // (10, 10) lies in the first oval; (25, 25) is below and between the two, so it leaves the
    // part at 1 and still runs the action twice.
    EXPECT_EQ(parts, (std::vector<int> { 1, 1, 1, 1 })) << "a click outside repeats the part last hit";
    EXPECT_EQ(shownColour(jog), kPictureColours[1]);

    parts.clear();
    mouse(&jog, QEvent::MouseButtonPress, { 10, 10 });
    // (25, 10) is in the gap between the ovals and (40, 10) inside the second, so the drag passes
    // over nothing and then over another part.
    mouse(&jog, QEvent::MouseMove, { 25, 10 });
    mouse(&jog, QEvent::MouseMove, { 40, 10 });
    EXPECT_EQ(shownColour(jog), kPictureColours[1]) << "the drag keeps the part of the press";
    mouse(&jog, QEvent::MouseButtonRelease, { 40, 10 });
    // Four events, four reports: the press and both moves give 1, and only the release looks up
    // the part again and finds 2.
    EXPECT_EQ(parts, (std::vector<int> { 1, 1, 1, 2 }));
    EXPECT_EQ(shownColour(jog), kPictureColours[2]);

    // A selection elsewhere: the part of this group lights, another group
    // or a display darkens.
    auto& centre = platform::app::NotificationCenter::defaultCenter();
    // The selection is set first and announced after, because the notification carries no values
    // and the widget has to read them from the controller. Group 16 is this widget's tag.
    controller->setSelectedGroup(16);
    controller->setSelectedControl(1);
    centre.post(editor::notification::kRemoteSelectionChange, controller.get());
    EXPECT_EQ(shownColour(jog), kPictureColours[1]);
    {
        platform::log::ScopedCapture log;
        // The widget has parts 1 and 2 only, so 3 is the first control number past the end.
        controller->setSelectedControl(3);
        centre.post(editor::notification::kRemoteSelectionChange, controller.get());
        EXPECT_TRUE(log.contains("selected control index out of bounds!"));
        EXPECT_EQ(shownColour(jog), kPictureColours[1]) << "nothing changes";
    }
    centre.post(editor::notification::kDisplaySelectionChange, controller.get());
    // Dark although the controller's selected group is still 16: the selection of a display
    // overrides it.
    EXPECT_EQ(shownColour(jog), kPictureColours[0]);
}

TEST_F(MultiStateButtonTest, TheDefaultActionSelectsThroughTheController)
{
    startController();
    const auto& bundle = fixtureBundle(
        "Stick", dictionaryOf({ { "VStickControlInfo",
                                  Plist(dictionaryOf({ { "ImageList", names({ "p0", "p1", "p2" }) },
                                                       { "PathList", twoOvals() },
                                                       { "ControlTag", Plist::integer(22) } })) } }));
    // No action is set on this widget, so its clicks go through the built-in one to the
    // controller.
    editor::ui::VStickControl stick;
    stick.awakeFromNib(bundle);
    stick.resize(60, 30);
    // Start-up may have posted notes of its own; the counts below are to cover the clicks alone.
    notes.clear();
    tests::clickAt(&stick, { 55, 25 });
    EXPECT_EQ(controller->selectedGroup(), 22);
    // Part 0 names no control, so there is no selection to announce.
    EXPECT_EQ(notes.count("QNLSelectionChange"), 0) << "outside every part only the group is selected";
    tests::clickAt(&stick, { 10, 10 });
    EXPECT_EQ(controller->selectedGroup(), 22);
    EXPECT_EQ(controller->selectedControl(), 1);
    // One note for the whole click, although the press and the release each run the action: the
    // second run finds the control already selected.
    EXPECT_EQ(notes.count("QNLSelectionChange"), 1);
    // Parts count from 1 while the model's control index counts from 0, so part 1 is index 0.
    EXPECT_EQ(controller->modelData()->selectedControlIndex(), 0) << "cursor stick part 1 is Up";
}

// In each case loading has to fail with one log line and leave a widget that still answers clicks
// with its tag.
TEST_F(MultiStateButtonTest, BrokenDictionariesLeaveAPlaceholderThatSelectsItsGroup)
{
    startController();
    struct Case {
        const char* what;
        Plist dictionary;
    } cases[] = {
        { "not a dictionary", Plist::string("JoystickControlInfo") },
        { "one picture", Plist(dictionaryOf({ { "ImageList", names({ "p0" }) }, { "PathList", twoOvals() },
                                              { "ControlTag", Plist::integer(35) } })) },
        { "no ImageList", Plist(dictionaryOf({ { "PathList", twoOvals() }, { "ControlTag", Plist::integer(35) } })) },
        { "an ImageList of numbers", Plist(dictionaryOf({ { "ImageList", Plist(PlistArray { Plist::integer(1) }) },
                                                          { "ControlTag", Plist::integer(35) } })) },
    };
    int index = 0;
    for (Case& c : cases) {
        // Each case gets a bundle of its own, Broken0 to Broken3, as the dictionary under test is
        // read from the bundle's Info.plist.
        const std::string name = "Broken" + std::to_string(index++);
        const auto& bundle = fixtureBundle(name.c_str(), dictionaryOf({ { "JoystickControlInfo", c.dictionary } }));
        // Opened after the bundle is made and closed with each round, so the count below covers
        // only what this widget logs.
        platform::log::ScopedCapture log;
        editor::ui::JoystickControl joystick;
        // Set by hand before loading, since a dictionary that cannot be read supplies no tag; the
        // first case has no ControlTag at all.
        joystick.setTag(35);
        joystick.awakeFromNib(bundle);
        joystick.resize(60, 30);
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_TRUE(joystick.isPlaceholder()) << c.what;
        std::vector<int> parts;
        // Packs tag and part into one number: 35 * 10 + 0 = 350.
        joystick.setAction([&](QNLMultiStateButton& button) { parts.push_back(button.tag() * 10 + button.intValue()); });
        // The point would be inside the first oval of a working widget; a placeholder has no
        // parts, so it reports 0 on the press and on the release.
        tests::clickAt(&joystick, { 10, 10 });
        EXPECT_EQ(parts, (std::vector<int> { 350, 350 })) << c.what;
    }
}

TEST_F(MultiStateButtonTest, RingsShowTheColourSetOfTheirTrackball)
{
    startController();
    PlistArray sets;
    // Set k holds a dark and a lit picture, p(2k) and p(2k + 1): set 0 is p0 and p1, set 3 is p6
    // and p7.
    for (int k = 0; k < 4; ++k) {
        const std::string first = "p" + std::to_string(2 * k);
        const std::string second = "p" + std::to_string(2 * k + 1);
        sets.push_back(names({ first.c_str(), second.c_str() }));
    }
    const auto& bundle = fixtureBundle(
        "Rings", dictionaryOf({ { "TrackballRingControlInfo",
                                  Plist(dictionaryOf({ { "ImageList", Plist(sets) }, { "PathList", twoOvals() } })) } }));
    // The order is that of the trackballs, so index t below means the same trackball for the ring,
    // its tag and its control in the model.
    std::vector<std::unique_ptr<editor::ui::TrackballRingControl>> rings;
    rings.push_back(std::make_unique<editor::ui::TrackballRingControl>());
    rings.push_back(std::make_unique<editor::ui::TrackballRingControl2>());
    rings.push_back(std::make_unique<editor::ui::TrackballRingControl3>());
    rings.push_back(std::make_unique<editor::ui::TrackballRingControl4>());
    std::vector<int> tags;
    for (auto& ring : rings) {
        ring->awakeFromNib(bundle);
        ring->resize(60, 30);
        tags.push_back(ring->tag());
    }
    // The dictionary has no ControlTag, so each ring class finds its own group.
    EXPECT_EQ(tags, (std::vector<int> { 17, 18, 19, 29 }));
    // Reads all four rings together, so a change that reaches the wrong ring shows up too.
    const auto colours = [&] {
        std::vector<QColor> shown;
        for (auto& ring : rings)
            shown.push_back(shownColour(*ring));
        return shown;
    };
    auto& centre = platform::app::NotificationCenter::defaultCenter();
    const auto colourChange = [&](int group, int colour) {
        centre.post(editor::notification::kDispColorChange, controller.get(),
                    platform::app::UserInfo().set("QNLGroupID", group).set("QNLColor", colour));
    };
    colourChange(18, 2);
    // Group 18 belongs to the second ring; colour 2 picks its set of p4 and p5, of which the dark
    // p4 shows. The others ignore a change meant for another group.
    EXPECT_EQ(colours(), (std::vector<QColor> { kPictureColours[0], kPictureColours[4], kPictureColours[0],
                                                kPictureColours[0] }));
    // One value above the range and one below it, sent to two different rings: the second must
    // keep its 2 and the third its initial 0.
    colourChange(18, 9);
    colourChange(19, -1);
    EXPECT_EQ(rings[1]->color(), 2) << "colours outside 0 to 3 are ignored";
    EXPECT_EQ(rings[2]->color(), 0);

    // Layer 1 gives each trackball its own on colour.
    auto& model = *controller->modelData();
    const int trackballs = controller->constantServer().trackballDataGroupID();
    for (int t = 0; t < 4; ++t) {
        // The lookup names layer 1 explicitly, as that layer is not selected until the colours are
        // set. A control of another type would give null and stop the test.
        auto* trackball = dynamic_cast<editor::QNL4WayControl*>(
            model.controlForKeysetLayerGroupAtIndex(controller->selectedKeyset(), 1, trackballs, t));
        ASSERT_TRUE(trackball) << t;
        // The colours run backwards, 3, 2, 1, 0, so that a ring reading another trackball's
        // control would show the wrong set.
        trackball->setOnColor(3 - t);
    }
    controller->setSelectedLayer(1);
    centre.post(editor::notification::kSelectedLayerChange, controller.get());
    // The dark picture of set k is p(2k), so colours 3, 2, 1 and 0 show pictures 6, 4, 2 and 0.
    EXPECT_EQ(colours(), (std::vector<QColor> { kPictureColours[6], kPictureColours[4], kPictureColours[2],
                                                kPictureColours[0] }));
}

TEST_F(MultiStateButtonTest, TheEditorsOwnDictionariesHitEachPartWhereItIsDrawn)
{
    startController(); // the rings' groups come from its surface description
    struct Case {
        std::shared_ptr<QNLMultiStateButton> widget;
        int size, tag;
        std::vector<QPoint> partCentres; // part 1 first
    } cases[] = {
        {std::make_shared<editor::ui::JogShuttleControl>(), 140, 16, {{70, 70}, {70, 12}}},
        {std::make_shared<editor::ui::VStickControl>(), 90, 22, {{45, 16}, {75, 46}, {45, 76}, {15, 46}, {45, 46}}},
        {std::make_shared<editor::ui::JoystickControl>(), 100, 35, {{50, 50}, {50, 31}, {50, 12}}},
        {std::make_shared<editor::ui::TrackballRingControl2>(), 120, 18, {{60, 60}, {60, 10}}},
    };
    for (Case& c : cases) {
        QNLMultiStateButton& widget = *c.widget;
        SCOPED_TRACE(widget.infoKey());
        // An empty action keeps the clicks away from the controller; only hit testing and drawing
        // are examined.
        widget.setAction([](QNLMultiStateButton&) {});
        widget.awakeFromNib(editorBundle());
        // The part centres are given for exactly this size, so the widget has to have it before it
        // is clicked or grabbed.
        widget.resize(c.size, c.size);
        ASSERT_FALSE(widget.isPlaceholder());
        EXPECT_EQ(widget.tag(), c.tag);
        // Taken before the first press, while no part is lit, as the reference for every part of
        // this widget.
        const QImage dark = widget.grab().toImage();
        for (std::size_t i = 0; i < c.partCentres.size(); ++i) {
            const QPoint at = c.partCentres[i];
            mouse(&widget, QEvent::MouseButtonPress, at);
            mouse(&widget, QEvent::MouseButtonRelease, at);
            // The list starts with part 1, so entry i stands for part i + 1. The shown picture has
            // the same number, because picture 0 is the dark one.
            EXPECT_EQ(widget.intValue(), int(i + 1)) << "at (" << at.x() << ", " << at.y() << ")";
            EXPECT_EQ(widget.cell().shownImage(), int(i + 1));
            // Both images are sampled at the same spot, 6 pixels below the click: for a hit at
            // (70, 12) that is (70, 18). The picture there must differ from the dark one, which
            // ties the outline to the drawing.
            EXPECT_NE(widget.grab().toImage().pixelColor(at + QPoint(0, 6)), dark.pixelColor(at + QPoint(0, 6)))
                << "the part's picture is lit where it is hit";
        }
    }
}

} // namespace
