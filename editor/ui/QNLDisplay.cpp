/*
 * Paints the text of the function that the model currently assigns to a display, and switches
 * between a normal and a selected look. Each paint looks the display up again through the
 * controller, so a notification only has to request a repaint or clear the selection. A view
 * reacts to notifications only after awakeFromNib, and its destructor unregisters it. Subclasses
 * supply the group, the index and the colours; their constructors call prepareAttributes
 * themselves, because a virtual call made in a base constructor does not reach the derived class.
 */
#include "editor/ui/QNLDisplay.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/ui/EditorFonts.h"

#include "platform/app/NotificationCenter.h"
#include "platform/log/Log.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace editor::ui {

namespace {

using platform::app::kAnySender;
using platform::app::Notification;
using platform::app::NotificationCenter;
using platform::app::UserInfo;

// Every LCD line and the timecode view: Monaco 13 as the fixed-pitch face.
constexpr int kDisplayPixelSize = 13;

const QColor kBlueNormal = QColor::fromRgbF(0.03125f, 0.0391f, 0.2539f);
const QColor kBlueSelected = QColor::fromRgbF(0.2344f, 0.3828f, 0.8359f);
const QColor kGreenNormal = QColor::fromRgbF(0.3086f, 0.5977f, 0.4648f);
const QColor kGreenSelected = QColor::fromRgbF(0.1172f, 0.3984f, 0.3086f);

// Callers here test the result for null and then fall back to a fixed value, the tag or doing
// nothing.
QNLController* controller() { return QNLController::controller(); }

} // namespace

// The cast gives null both for a null function and for one that is not a name list, so either
// returns false. The range is half open: with a first control of 10 and 4 controls, indexes 10 to
// 13 match and 14 does not.
bool functionListsControl(const QNLAction* function, const QNLControl* control,
                          std::initializer_list<std::int32_t> types)
{
    const auto* names = dynamic_cast<const QNLDisplayControlNameAction*>(function);
    if (!names || !control || std::find(types.begin(), types.end(), names->actionType()) == types.end())
        return false;
    const std::int32_t first = names->getFirstSourceControl();
    return control->groupID() == names->sourceControlGroup() && control->controlIndex() >= first
        && control->controlIndex() < first + names->numSourceControls();
}

// --- DisplayView ---

DisplayView::DisplayView(QWidget* parent) : QWidget(parent) {}

// The observer callbacks capture this view's pointer, so they must be gone before the view is.
DisplayView::~DisplayView() { NotificationCenter::defaultCenter().removeObserversOf(this); }

// Dropping the old observers first lets this run twice without doubling the callbacks. It drops
// everything registered for this view, so an override that adds observers of its own must call
// this version before adding them.
void DisplayView::awakeFromNib()
{
    auto& centre = NotificationCenter::defaultCenter();
    centre.removeObserversOf(this);
    for (const char* name : { notification::kSelectedGroupChange, notification::kSelectionChange,
                              notification::kRemoteSelectionChange })
        centre.addObserver(name, kAnySender, this, [this](const Notification&) { setSelected(false); });
    // Only deselects: a notification that names this view leaves its look as it is, and one
    // without a group or an index counts as naming another display.
    centre.addObserver(notification::kDisplaySelectionChange, kAnySender, this, [this](const Notification& note) {
        if (!names(&note.userInfo))
            setSelected(false);
    });
    // A remote display selection never changes the selected look here; the display it names is
    // just redrawn.
    centre.addObserver(notification::kRemoteDisplaySelectionChange, kAnySender, this,
                       [this](const Notification& note) {
                           if (names(&note.userInfo))
                               update();
                       });
    for (const char* name : { notification::kSelectedLayerChange, notification::kSelectedKeysetChange })
        centre.addObserver(name, kAnySender, this, [this](const Notification&) { update(); });
    centre.addObserver(notification::kShowUserNameChange, kAnySender, this, [this](const Notification& note) {
        if (showsNameOf(note.userInfo.object<QNLControl>(notification_key::kControlObject)))
            update();
    });
}

// The pointer must be the address of a UserInfo, since the cast is unchecked. Both numbers have to
// be present. The group is compared as it comes, while the index first passes through
// baseIndexForControl, where a subclass can map several indexes to one display.
bool DisplayView::names(const void* info) const
{
    const auto& userInfo = *static_cast<const UserInfo*>(info);
    const auto group = userInfo.intValue(notification_key::kGroupID);
    const auto index = userInfo.intValue(notification_key::kControlIndex);
    return group && index && *group == displayGroup() && baseIndexForControl(std::int32_t(*index)) == displayIndex();
}

// True when `control` belongs to the selected keyset and layer and is
// among the controls whose names this view's function lists.
bool DisplayView::showsNameOf(const QNLControl* control) const
{
    if (!isInSelectedLayer(control))
        return false;
    const QNLControl* display = displayControl();
    return display
        && functionListsControl(display->action(), control,
                                { action_type::kLCDDisplayEncoderName, action_type::kLCDDisplayButtonName });
}

// A control without a layer is refused before the comparison, so its null layer cannot match a
// null lookup result. The layer is looked up in the control's own keyset, which by then is known
// to be the selected one.
bool DisplayView::isInSelectedLayer(const QNLControl* control)
{
    const QNLController* c = controller();
    const QNLModelData* model = c ? c->modelData() : nullptr;
    return control && model && control->keyset() == model->keysetAtIndex(c->selectedKeyset()) && control->layer()
        && control->layer() == control->keyset()->layerAtIndex(c->selectedLayer());
}

// The group and index come from the virtual getters, so a subclass chooses its display by
// overriding them alone.
QNLControl* DisplayView::displayControl() const
{
    const QNLController* c = controller();
    const QNLModelData* model = c ? c->modelData() : nullptr;
    if (!model)
        return nullptr;
    return model->displayForKeysetLayerGroupAtIndex(c->selectedKeyset(), c->selectedLayer(), displayGroup(),
                                                    displayIndex());
}

void DisplayView::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

// In both arrays index 0 is the normal look and 1 the selected one, which is why the text colours
// are listed in crossed order. No repaint is requested here.
void DisplayView::setLookColours(QColor normal, QColor selected)
{
    colours_ = { normal, selected };
    const QFont font = fixedPitchFont(kDisplayPixelSize);
    attributes_ = { TextAttributes { font, selected }, TextAttributes { font, normal } };
}

// Leaves the backgrounds alone. It has to follow setLookColours, which overwrites these
// attributes.
void DisplayView::setLookAttributes(TextAttributes normal, TextAttributes selected)
{
    attributes_ = { std::move(normal), std::move(selected) };
}

// The painter ends when this returns, before drawFunctionText opens its own; a widget can have
// only one active painter at a time.
void DisplayView::fillBackground()
{
    QPainter painter(this);
    painter.fillRect(rect(), currentBackground());
}

void DisplayView::drawFunctionText(std::initializer_list<std::int32_t> types, QPointF origin)
{
    const QNLControl* display = displayControl();
    const QNLAction* function = display ? display->action() : nullptr;
    if (!function || std::find(types.begin(), types.end(), function->actionType()) == types.end())
        return;
    const auto text = previewText(function);
    if (!text)
        return;
    const TextAttributes& attributes = currentAttributes();
    const QString shown = QString::fromStdString(*text);
    // The huge box keeps the text from wrapping, so the measured size is its natural one.
    const QRectF measured = QFontMetricsF(attributes.font).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, shown);
    // A negative y is a request to centre, not an offset: a text 16 high in a view 20 high starts
    // at 2. Text taller than the view starts above it and is cut equally at top and bottom.
    if (origin.y() < 0)
        origin.setY((height() - measured.height()) / 2);
    QPainter painter(this);
    painter.setFont(attributes.font);
    painter.setPen(attributes.colour);
    painter.drawText(QRectF(origin, measured.size()), Qt::AlignLeft | Qt::AlignTop, shown);
}

// The look changes before the delegate or controller is called, so both find the view already
// selected. A click on a selected view still reaches them; other mouse buttons do nothing.
void DisplayView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setSelected(true);
    if (delegate_) {
        delegate_(displayIndex(), displayGroup());
        return;
    }
    if (QNLController* c = controller())
        c->handleDisplayInGroup(displayIndex(), displayGroup());
}

// --- QNL_Display and VYR7k_LCDDisplay ---

void QNL_Display::prepareAttributes() { platform::log::error("always override!!"); }

void QNL_Display::paintEvent(QPaintEvent*) { fillBackground(); }

VYR7k_LCDDisplay::VYR7k_LCDDisplay(QWidget* parent) : QNL_Display(parent) { prepareAttributes(); }

void VYR7k_LCDDisplay::prepareAttributes() { setLookColours(kGreenNormal, kGreenSelected); }

void VYR7k_LCDDisplay::paintEvent(QPaintEvent*)
{
    fillBackground();
    // The y of 1 is not negative, so this text stays at the top instead of being centred.
    drawFunctionText({ action_type::kLCDDisplayText, action_type::kLCDDisplayEncoderName, action_type::kLCDDisplayEmulation,
                       action_type::kLCDDisplayButtonName, action_type::kFramoraLCDDisplayButtonName },
                     QPointF(8.0, 1.0));
}

// --- QNLDisplay and its line classes ---

QNLDisplay::QNLDisplay(QWidget* parent) : DisplayView(parent) { prepareAttributes(); }

void QNLDisplay::prepareAttributes() { setLookColours(kBlueNormal, kBlueSelected); }

void QNLDisplay::paintEvent(QPaintEvent*)
{
    fillBackground();
    // The y of -1 asks drawFunctionText to centre the line vertically.
    drawFunctionText({ action_type::kLCDDisplayText, action_type::kLCDDisplayEncoderName, action_type::kLCDDisplayEmulation },
                     QPointF(2.0, -1.0));
}

QNLLCDDisplay::QNLLCDDisplay(QWidget* parent, std::int32_t display, std::int32_t line)
    : QNLDisplay(parent), display_(display), line_(line)
{
}

std::int32_t QNLLCDDisplay::displayGroup() const
{
    const QNLController* c = controller();
    return c ? c->constantServer().lcdDisplayGroupID() : 0;
}

// A negative display_ marks a view built without a display and line, which is identified by its
// tag. A numbered view also falls back to the tag while there is no controller.
std::int32_t QNLLCDDisplay::displayIndex() const
{
    const QNLController* c = controller();
    if (display_ < 0 || !c)
        return tag();
    return c->constantServer().idForLCDDisplayLine(display_, line_);
}

// The QNLDisplay constructor has already set the blue look by now; this call replaces it with the
// green one.
VYR7kLCDDisplay::VYR7kLCDDisplay(QWidget* parent) : QNLLCDDisplay(parent) { prepareAttributes(); }

VYR7kLCDDisplay::VYR7kLCDDisplay(QWidget* parent, std::int32_t display, std::int32_t line)
    : QNLLCDDisplay(parent, display, line)
{
    prepareAttributes();
}

void VYR7kLCDDisplay::prepareAttributes() { setLookColours(kGreenNormal, kGreenSelected); }

// --- QNLTimecodeDisplay ---

std::int32_t QNLTimecodeDisplay::displayGroup() const
{
    const QNLController* c = controller();
    return c ? c->constantServer().tcDisplayGroupID() : 1;
}

// Stands for timecode display 0 whatever the tag is, unlike the base class.
std::int32_t QNLTimecodeDisplay::displayIndex() const
{
    const QNLController* c = controller();
    return c ? c->constantServer().idForTimecodeDisplay(0) : 0;
}

// Skips the background fill and the function text of the base class, so an unselected view paints
// nothing.
void QNLTimecodeDisplay::paintEvent(QPaintEvent*)
{
    if (!isSelected())
        return;
    QPainter painter(this);
    painter.setPen(QPen(selectedBackground(), 1.0));
    // The pen is 1 wide and centred on the line, so the half-unit inset keeps the whole frame
    // inside: in a view 100 wide the sides run at 0.5 and 99.5 and cover the outermost units.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// --- DisplayBaseView ---

void DisplayBaseView::paintEvent(QPaintEvent*)
{
    // Draws a fixed label and reads neither the model nor its own group and index.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::lightGray);
    painter.setPen(Qt::black);
    painter.setFont(fixedPitchFont(kDisplayPixelSize));
    painter.drawText(QRectF(2, 2, width(), height()), Qt::AlignLeft | Qt::AlignTop, "QNLDisplayBase");
}

} // namespace editor::ui
