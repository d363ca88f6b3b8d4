/*
 * Turns mouse points into part numbers by testing them against outlines, lights the matching
 * picture and reports the part to an action. Pictures and outlines share one index, in which 0 is
 * the unlit picture and parts start at 1. A mouse press or release goes first to the cell, which
 * updates its part and state, and then to sendAction, which reads the part back; selection
 * notifications change the same cell without sending an action. The cell only points at the
 * button's vectors, so a new picture set has to be passed on through showImages. The trackball
 * ring swaps between colour sets this way while its outlines stay the same.
 */
#include "editor/ui/QNLMultiStateButton.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/MultiStateWidgetInfo.h"

#include "platform/app/NotificationCenter.h"
#include "platform/bundle/Bundle.h"
#include "platform/log/Log.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace editor::ui {

namespace {

using platform::app::kAnySender;
using platform::app::Notification;
using platform::app::NotificationCenter;

// awakeFromNib loads this many sets and setColor indexes an array of this size, so the three must
// change together.
constexpr std::int32_t kColourSets = 4;

// The sweep of an arc from `start` to `end` degrees: counter-clockwise on
// screen (positive, Qt's sense) or clockwise (negative).
double sweepOf(float start, float end, bool clockwise)
{
    const double turn = clockwise ? double(start) - double(end) : double(end) - double(start);
    // fmod keeps the sign of its first operand, so a negative turn is lifted into 0 to 360 below.
    // From 350 to 10 degrees counter-clockwise the turn is -340 and the sweep 20; clockwise the
    // turn is 340 and the sweep -340. Angles that differ by a multiple of 360 give 0.
    double sweep = std::fmod(turn, 360.0);
    if (sweep < 0)
        sweep += 360.0;
    return clockwise ? -sweep : sweep;
}

void addArc(QPainterPath& path, const PathOperation& op, bool clockwise)
{
    const double radius = op.radius;
    const QPointF centre(op.x, op.y);
    // arcTo draws a line from the current point to the start of the arc, and an empty path would
    // begin at (0, 0). Moving to the arc's start avoids that line; in a path already begun the
    // joining line is kept. The sine is negated because y grows downwards: centre (50, 50), radius
    // 10 and 90 degrees give (50, 40).
    if (path.elementCount() == 0) {
        const double angle = double(op.startAngle) * std::numbers::pi / 180.0;
        path.moveTo(centre + QPointF(radius * std::cos(angle), -radius * std::sin(angle)));
    }
    const QRectF square(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcTo(square, op.startAngle, sweepOf(op.startAngle, op.endAngle, clockwise));
}

QNLController* controller() { return QNLController::controller(); }

} // namespace

std::optional<QPainterPath> pathFromOperations(const std::vector<PathOperation>& operations)
{
    // No outline at all, rather than an empty one, marks a part that the mouse cannot hit.
    if (operations.empty())
        return std::nullopt;
    QPainterPath path;
    for (const PathOperation& op : operations) {
        switch (op.kind) {
        case PathOperation::Kind::Oval:
            path.addEllipse(QRectF(op.x, op.y, op.width, op.height));
            break;
        case PathOperation::Kind::MoveTo:
            path.moveTo(op.x, op.y);
            break;
        case PathOperation::Kind::LineTo:
            path.lineTo(op.x, op.y);
            break;
        case PathOperation::Kind::Arc:
            addArc(path, op, false);
            break;
        case PathOperation::Kind::ClockwiseArc:
            // Direction matters under the winding rule set below. A clockwise arc inside a
            // counter-clockwise one can bring the winding number to 1 - 1 = 0 and so leave a hole,
            // where two arcs of the same direction would add up to 2 and stay filled.
            addArc(path, op, true);
            break;
        }
    }
    path.closeSubpath();
    // Set last: a path given a fill rule already holds a move to (0, 0), from
    // which a first arc would be joined by a line.
    path.setFillRule(Qt::WindingFill);
    return path;
}

// --- QNLMultiStateButtonCell ---

QNLMultiStateButtonCell::QNLMultiStateButtonCell(QNLMultiStateButton& button) : button_(button) {}

QNLMultiStateButtonCell::~QNLMultiStateButtonCell() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void QNLMultiStateButtonCell::setImageCountAndImagesAndPaths(std::int32_t count, const std::vector<QPixmap>* images,
                                                             const std::vector<std::optional<QPainterPath>>* paths)
{
    // Only the pointers are kept, so both vectors must outlive their use here. The part and the
    // state are left alone: a lit part stays lit when another colour set is shown.
    numImages_ = count;
    images_ = images;
    hitTestPaths_ = paths;
    button_.update();
}

void QNLMultiStateButtonCell::startObserving()
{
    auto& centre = NotificationCenter::defaultCenter();
    // Allows a repeated call without doubling the observers.
    centre.removeObserversOf(this);
    centre.addObserver(notification::kSelectedGroupChange, kAnySender, this, [this](const Notification&) {
        // A change to this button's own group leaves the cell as it is, so a part lit by a press
        // is not darkened by the selection of its group.
        if (const QNLController* c = controller(); c && c->selectedGroup() != button_.tag())
            setState(0);
    });
    centre.addObserver(notification::kRemoteSelectionChange, kAnySender, this,
                       [this](const Notification&) { handleRemoteSelectionChange(); });
    centre.addObserver(notification::kDisplaySelectionChange, kAnySender, this,
                       [this](const Notification&) { setState(0); });
}

void QNLMultiStateButtonCell::handleRemoteSelectionChange()
{
    const QNLController* c = controller();
    if (!c)
        return;
    if (c->selectedGroup() != button_.tag()) {
        setState(0);
        return;
    }
    const std::int32_t selected = c->selectedControl();
    // Pictures are numbered 0 to numImages_ - 1. A placeholder has none, so any selection in its
    // group ends here with the state unchanged.
    if (selected < 0 || selected >= numImages_) {
        platform::log::error(
            "QNLMultiStateButtonCell handleRemoteSelectionChange: selected control index out of bounds!");
        return;
    }
    // Only the picture follows the selection. imageIndex_, and with it intValue(), still holds the
    // part last hit by the mouse.
    alternateImage_ = selected;
    setState(1);
}

void QNLMultiStateButtonCell::hitTest(QPointF point)
{
    if (!hitTestPaths_)
        return;
    // Part 0 is the unlit picture and is skipped. The loop ends at the shorter of the two lists: 3
    // pictures and 5 outlines test parts 1 and 2. Where outlines overlap the lower number wins, so
    // an inner part has to be listed before one that encloses it. Without a hit imageIndex_ is not
    // touched.
    for (std::int32_t part = 1; part < numImages_ && std::size_t(part) < hitTestPaths_->size(); ++part) {
        const auto& path = (*hitTestPaths_)[std::size_t(part)];
        if (path && path->contains(point)) {
            imageIndex_ = part;
            return;
        }
    }
}

void QNLMultiStateButtonCell::startTrackingAt(QPointF point)
{
    hitTest(point);
    // Uses the part that hitTest left behind, which may come from an earlier press: after a hit on
    // part 2, a press outside all parts lights 2 again. Before any hit the index is 0 and the cell
    // stays dark.
    alternateImage_ = imageIndex_;
    setState(imageIndex_ != 0 ? 1 : 0);
}

void QNLMultiStateButtonCell::stopTrackingAt(QPointF point, bool mouseIsUp)
{
    if (mouseIsUp) {
        hitTest(point);
        alternateImage_ = imageIndex_;
    }
    // Set again even without a new hit test, since a selection notification may have darkened the
    // cell after the press.
    setState(imageIndex_ != 0 ? 1 : 0);
}

void QNLMultiStateButtonCell::setState(std::int32_t state)
{
    state_ = state;
    button_.update();
}

// --- QNLMultiStateButton ---

QNLMultiStateButton::QNLMultiStateButton(QWidget* parent) : QWidget(parent), cell_(*this)
{
    // The picture may be missing or partly transparent, so Qt must still paint the background
    // behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QNLMultiStateButton::~QNLMultiStateButton() = default;

std::vector<QPixmap> QNLMultiStateButton::loadImages(const platform::Bundle& bundle,
                                                     const std::vector<std::string>& names)
{
    std::vector<QPixmap> images;
    for (const std::string& name : names) {
        // Any dot in the name counts as an extension: "ring.tiff" is looked up as it stands,
        // "ring" as a png.
        const bool hasExtension = name.find('.') != std::string::npos;
        const auto file = bundle.resourcePath(name, hasExtension ? "" : "png");
        QPixmap picture;
        if (!file || !picture.load(QString::fromStdString(*file)))
            platform::log::error("QNLMultiStateButton: the picture %s cannot be loaded", name.c_str());
        // A picture that fails to load is stored as a null pixmap, because leaving it out would
        // shift the later pictures onto the wrong parts.
        images.push_back(picture);
    }
    return images;
}

std::optional<MultiStateWidgetInfo> QNLMultiStateButton::readInfo(const platform::Bundle& bundle, bool colourSets,
                                                                  bool readTag)
{
    const ImageListForm form = colourSets ? ImageListForm::ColourSets : ImageListForm::OneSet;
    const platform::Plist* value = bundle.infoValue(infoKey());
    auto info = value ? readMultiStateWidgetInfo(*value, form) : std::nullopt;
    if (!info) {
        platform::log::error("%s: no widget dictionary; the widget selects only its group", infoKey());
        return std::nullopt;
    }
    // Taken before the check below, so that a widget rejected there still knows which group to
    // select.
    if (readTag && info->controlTag)
        setTag(*info->controlTag);
    // The callers index the picture sets without a test of their own and rely on this check.
    if (const std::string problem = multiStateWidgetInfoProblem(*info, form); !problem.empty()) {
        platform::log::error("%s: %s; the widget selects only its group", infoKey(), problem.c_str());
        return std::nullopt;
    }
    return info;
}

void QNLMultiStateButton::parsePaths(const MultiStateWidgetInfo& info)
{
    // Refilled in place, as the cell may already hold a pointer to this vector. Parts without
    // operations still get an entry, which keeps the indexes in line with the pictures.
    hitTestPaths_.clear();
    for (const auto& operations : info.partPaths)
        hitTestPaths_.push_back(pathFromOperations(operations));
}

void QNLMultiStateButton::showImages(std::vector<QPixmap>* images)
{
    shownImages_ = images;
    cell_.setImageCountAndImagesAndPaths(std::int32_t(images->size()), images, &hitTestPaths_);
    // The size hint comes from the first picture of the set shown, so the layout has to ask for it
    // again.
    updateGeometry();
}

void QNLMultiStateButton::awakeFromNib(const platform::Bundle& bundle)
{
    if (auto info = readInfo(bundle, false, true)) {
        images_ = loadImages(bundle, info->imageSets.front());
        parsePaths(*info);
        showImages(&images_);
    }
    // Outside the condition, so a placeholder observes the selection too.
    cell_.startObserving();
}

const std::optional<QPainterPath>* QNLMultiStateButton::hitTestPath(std::int32_t part) const
{
    // Null means that there is no such part; a part without an outline gives a pointer to an empty
    // optional instead.
    if (part < 0 || std::size_t(part) >= hitTestPaths_.size())
        return nullptr;
    return &hitTestPaths_[std::size_t(part)];
}

QSize QNLMultiStateButton::sizeHint() const
{
    if (!shownImages_->empty() && !shownImages_->front().isNull())
        return shownImages_->front().size();
    return QSize(32, 32);
}

void QNLMultiStateButton::paintEvent(QPaintEvent*)
{
    const std::size_t shown = std::size_t(cell_.shownImage());
    // A placeholder has no pictures, so even picture 0 is out of range and nothing is drawn.
    if (shown >= shownImages_->size())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, (*shownImages_)[shown]);
}

void QNLMultiStateButton::sendAction()
{
    if (action_) {
        action_(*this);
        return;
    }
    if (QNLController* c = controller())
        c->handleMultiStateQNLButton(tag_, intValue());
}

void QNLMultiStateButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The cell goes first, because the action reads the part through intValue().
    cell_.startTrackingAt(event->position());
    sendAction();
}

void QNLMultiStateButton::mouseMoveEvent(QMouseEvent* event)
{
    // Move events carry no single button, hence buttons(). There is no hit test here, so a drag
    // repeats the part chosen on the press even when the pointer crosses another one.
    if (event->buttons() & Qt::LeftButton)
        sendAction();
}

void QNLMultiStateButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release looks again and may report a different part: pressed on 1, dragged and let go
    // over 2, the actions receive 1 for the press and drags, then 2.
    cell_.stopTrackingAt(event->position(), true);
    sendAction();
}

// --- TrackballRingControl ---

TrackballRingControl::TrackballRingControl(QWidget* parent, std::int32_t trackballNumber)
    : QNLMultiStateButton(parent), trackballNumber_(trackballNumber)
{
}

// Covers the ring's own observers; the cell registers under its own address and removes those
// itself.
TrackballRingControl::~TrackballRingControl() { NotificationCenter::defaultCenter().removeObserversOf(this); }

void TrackballRingControl::awakeFromNib(const platform::Bundle& bundle)
{
    color_ = 0;
    // The tag comes from the constant server, which is why readInfo is told below not to take one
    // from the dictionary. Without a controller the present tag stays.
    if (const QNLController* c = controller())
        setTag(c->constantServer().onscreenTrackballGroupIDForTrackball(trackballNumber_));
    if (auto info = readInfo(bundle, true, false)) {
        images_ = loadImages(bundle, info->imageSets[0]);
        greenImages_ = loadImages(bundle, info->imageSets[1]);
        blueImages_ = loadImages(bundle, info->imageSets[2]);
        redImages_ = loadImages(bundle, info->imageSets[3]);
        parsePaths(*info);
        showImages(&images_);
    }
    startObserving();
    auto& centre = NotificationCenter::defaultCenter();
    // Leaves the observers just added by startObserving in place, since they belong to the cell
    // and not to this object.
    centre.removeObserversOf(this);
    centre.addObserver(notification::kDispColorChange, kAnySender, this, [this](const Notification& note) {
        const auto group = note.userInfo.intValue("QNLGroupID");
        const auto color = note.userInfo.intValue("QNLColor");
        // The notification names one group, so a ring ignores colours meant for the others.
        if (group && color && *group == groupID())
            setColor(std::int32_t(*color));
    });
    for (const char* name : { notification::kSelectedLayerChange, notification::kSelectedKeysetChange })
        centre.addObserver(name, kAnySender, this, [this](const Notification&) { handleLayerChange(); });
}

void TrackballRingControl::setColor(std::int32_t color)
{
    // A refused colour leaves color_ unchanged, so color() keeps naming the set that is shown.
    if (color < 0 || color >= kColourSets || isPlaceholder())
        return;
    color_ = color;
    // The order must match the set numbers loaded in awakeFromNib: 2, for example, is blue in
    // both.
    std::vector<QPixmap>* sets[kColourSets] = { &images_, &greenImages_, &blueImages_, &redImages_ };
    showImages(sets[color]);
}

void TrackballRingControl::handleLayerChange()
{
    const QNLController* c = controller();
    const QNLModelData* model = c ? c->modelData() : nullptr;
    if (!model)
        return;
    // The trackball number doubles as the control's index within the trackball data group.
    const QNLControl* control = model->controlForKeysetLayerGroupAtIndex(
        c->selectedKeyset(), c->selectedLayer(), c->constantServer().trackballDataGroupID(), trackballNumber_);
    // The cast gives null for a missing control as well as for one of another type, and the ring
    // then keeps its colour.
    if (const auto* trackball = dynamic_cast<const QNL4WayControl*>(control))
        setColor(trackball->onColor());
}

} // namespace editor::ui
