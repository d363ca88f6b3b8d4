/*
 * Turns a control's movements into mouse presses, moves, drags and scrolls, starting from a point
 * set by the archived settings. The constructor reads those settings, and SetupCursorLocation
 * works out the start point, asking the background assistant for every location type but the fixed
 * screen point. A button event goes through ExecuteSub on each call, while the continuous kinds
 * keep an active flag that decides whether an event starts, continues or ends the gesture. Value 0
 * has to reach every Execute, because it ends a gesture and also clears the wait left by a
 * timed-out request.
 */
#include "driver/actions/QNL_DriverMouseAction.h"

#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/actions/QNL_EventPoster.h"
#include "driver/core/QNL_IOProcessor.h"
#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace keys = archive_keys::mouse_action;
using C = QNL_DriverActionClass;

namespace {

// These values are compared with the archived number. kScreenPoint has to stay last, because
// SetupCursorLocation rejects anything greater as unknown.
enum LocationType : std::uint32_t {
    kPointer = 0,
    kTopLeft,
    kTopRight,
    kTopFraction,
    kBottomLeft,
    kBottomRight,
    kBottomFraction,
    kScreenPoint,
};

// The moves and scrolls leave the button up. Step and the trackball pass this answer on with each
// posted mouse event, which is what tells a drag from a move.
bool holdsButton(std::uint32_t operation)
{
    using M = QNL_DriverMouseAction;
    return operation == M::kClick || operation == M::kHorizontalDrag || operation == M::kVerticalDrag
        || operation == M::k360Drag;
}

std::uint16_t archivedModifiers(const platform::PlistDictionary& archive)
{
    const auto mods = archive.number<std::int32_t>(archive_keys::common::kModifiers).value_or(0);
    return QNL_EventPoster::ModifiersFromArchive(static_cast<std::uint32_t>(mods));
}

// The leading number of the text, 0 when there is none.
double leadingNumber(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Acceleration of a trackball count: entry i is i * i / 64, to five
// decimals as the table keeps it.
constexpr std::size_t kCurveLast = 64;
// Squaring makes slow turns fine and fast ones coarse: a count of 4 gives 0.25, 8 gives 1 and 64
// gives 64. Rounding shows in the small entries, where count 1 gives 0.01563 rather than 0.015625.
// The table is built once, on first use.
const std::array<float, kCurveLast + 1>& accelerationCurve()
{
    static const auto curve = [] {
        std::array<float, kCurveLast + 1> c {};
        for (std::size_t i = 0; i <= kCurveLast; ++i)
            c[i] = static_cast<float>(std::round(double(i * i) / 64 * 1e5) / 1e5);
        return c;
    }();
    return curve;
}

} // namespace

QNL_DriverMouseAction::QNL_DriverMouseAction(const platform::PlistDictionary& archive, QNL_DriverControl* control)
    : QNL_DriverAction(control)
    , QNL_Driver_MouseMixin(archivedModifiers(archive), false)
    , operation_(static_cast<std::uint32_t>(archive.number<std::int32_t>(keys::kOperation).value_or(0)))
    , locationType_(static_cast<std::uint32_t>(archive.number<std::int32_t>(keys::kLocationType).value_or(0)))
    , partial_(archive.number<std::int16_t>(keys::kPartial).value_or(0) != 0)
{
    // The mixin is a base class and so is built before operation_ is read. It therefore starts
    // with false and gets the real answer here.
    SetHoldsButton(holdsButton(operation_));
    if (const std::string* location = archive.string(keys::kLocation))
        location_ = ParseLocation(*location);
    if (const std::string* name = archive.string(keys::kWindowName)) {
        // An empty name matches any window, so a name cut short or dropped
        // must not stand in for a long one.
        if (name->size() > kMaxWindowNameBytes)
            windowNameTooLong_ = true;
        else
            windowName_ = *name;
    }
}

// For "{12, 34}" the separator is found at 3, so x is read from "12" and y from "34". A comma with
// no space after it is accepted only when no ", " follows the brace. Without a closing brace x is
// kept and y stays at its default.
platform::Point QNL_DriverMouseAction::ParseLocation(const std::string& text)
{
    platform::Point point;
    const std::size_t open = text.find('{');
    if (open == std::string::npos)
        return point;
    std::size_t separator = text.find(", ", open + 1);
    std::size_t separatorLength = 2;
    if (separator == std::string::npos) {
        separator = text.find(',', open + 1);
        separatorLength = 1;
    }
    if (separator == std::string::npos)
        return point;
    point.x = leadingNumber(text.substr(open + 1, separator - open - 1));
    const std::size_t yStart = separator + separatorLength;
    const std::size_t close = text.find('}', yStart);
    if (close != std::string::npos)
        point.y = leadingNumber(text.substr(yStart, close - yStart));
    return point;
}

std::uint32_t QNL_DriverMouseAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ButtonMouse);
}

void QNL_DriverMouseAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // Cleared before ExecuteSub, so the wait never outlasts the gesture that timed out.
    if (value == 0)
        ValueZeroSeen();
    ExecuteSub(axis, value);
    QNL_DriverAction::Execute(axis, value, message);
}

bool QNL_DriverMouseAction::SetupCursorLocation(platform::Point& point)
{
    // A fixed point needs no answer from the assistant, so it works even while a timed-out request
    // is being waited out.
    if (locationType_ == kScreenPoint) {
        point = location_;
        return true;
    }
    // Ruling out unknown types here also means that the default case of the switch below can only
    // be kBottomFraction.
    if (locationType_ > kScreenPoint || windowNameTooLong_ || waitForValueZero_)
        return false;
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    if (!io)
        return false;
    platform::Point origin;
    platform::Size size;
    const QNL_RequestResult result = locationType_ == kPointer
        ? io->RequestGlobalMouse(origin)
        : io->RequestPositionAndSizeForWindowName(windowName_, partial_, origin, size);
    // Only a time-out sets the wait. Any other failure leaves the next event free to ask again.
    if (result == QNL_RequestResult::TimedOut)
        waitForValueZero_ = true;
    if (result != QNL_RequestResult::Answered)
        return false;
    const double x = location_.x, y = location_.y;
    // For the fraction types x is a share of the window's width: 0.25 of a window 800 wide at
    // origin 100 gives 300. The other types leave this value unused.
    const double fraction = static_cast<float>(x) * size.width;
    switch (locationType_) {
    case kPointer:
        point = origin;
        break;
    case kTopLeft:
        point = { origin.x + x, origin.y + y };
        break;
    case kTopRight:
        point = { origin.x + size.width - x, origin.y + y };
        break;
    case kTopFraction:
        point = { origin.x + fraction, origin.y + y };
        break;
    case kBottomLeft:
        // Screen y grows downwards, so the bottom types subtract from the lower edge: origin 50,
        // height 600 and y 20 give 630.
        point = { origin.x + x, origin.y + size.height - y };
        break;
    case kBottomRight:
        point = { origin.x + size.width - x, origin.y + size.height - y };
        break;
    default: // kBottomFraction
        point = { origin.x + fraction, origin.y + size.height - y };
        break;
    }
    return true;
}

// --- continuous ---------------------------------------------------------

QNL_DriverContinuousMouseAction::QNL_DriverContinuousMouseAction(const platform::PlistDictionary& archive,
                                                                 QNL_DriverControl* control)
    : QNL_DriverMouseAction(archive, control)
{
}

// While inactive, value 0 does no more than clear the wait. A start that fails leaves the action
// inactive, so a later movement can try again.
void QNL_DriverContinuousMouseAction::Execute(unsigned axis, int value, QNL_MIDIMessage*)
{
    if (value == 0)
        ValueZeroSeen();
    if (!active_) {
        // The first movement only starts.
        if (value != 0 && OkayToStart())
            StartAction(axis, value);
    } else if (value != 0) {
        ContinueAction(axis, value);
    } else {
        EndAction(axis, value);
    }
}

bool QNL_DriverContinuousMouseAction::StartAction(unsigned axis, int value)
{
    active_ = QNL_DriverMouseAction::StartAction(axis, value);
    return active_;
}

void QNL_DriverContinuousMouseAction::EndAction(unsigned axis, int value)
{
    QNL_DriverMouseAction::EndAction(axis, value);
    active_ = false;
}

void QNL_DriverContinuousMouseAction::ContinueAction(unsigned, int value)
{
    Step(static_cast<float>(value));
}

// The current point advances even when no processor exists to post the event. Operations that are
// not vertical, the 360 ones included, move x here. Scroll events carry only the step, cut to a
// whole number, not the point.
void QNL_DriverContinuousMouseAction::Step(float step)
{
    QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor();
    const std::uint32_t op = Operation();
    platform::Point p = CurrentPoint();
    if (op == kVerticalMove || op == kVerticalDrag || op == kVerticalScrollWheel)
        p.y += step;
    else
        p.x += step;
    SetCurrentPoint(p);
    if (!io)
        return;
    if (op == kHorizontalScrollWheel)
        io->PostHorizontalScrollWheelContinueEvent(static_cast<int>(step));
    else if (op == kVerticalScrollWheel)
        io->PostVerticalScrollWheelContinueEvent(static_cast<int>(step));
    else
        io->PostMouseContinueEvent(p, Modifiers(), HoldsButton());
}

std::uint32_t QNL_DriverEncoderMouseAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::EncoderMouse);
}

std::uint32_t QNL_DriverJogMouseAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::JogMouse);
}

std::uint32_t QNL_DriverShuttleMouseAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::ShuttleMouse);
}

// Positions 0, 3, 5, 4, 0 give a start at 3 that moves nothing, then steps of 2 and -1, then the
// end.
void QNL_DriverShuttleMouseAction::Execute(unsigned axis, int value, QNL_MIDIMessage* message)
{
    // The ring's position drives the movement by its changes.
    const int step = value - previous_;
    // Stored for every event, the starting one too, so that the first step is measured from the
    // position where the gesture began.
    previous_ = value;
    if (value != 0 && Active())
        ContinueAction(axis, step);
    else
        QNL_DriverContinuousMouseAction::Execute(axis, value, message);
}

std::uint32_t QNL_Driver4WayMouseAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(C::FourWayMouse);
}

// With the fallback sensitivity of 8 the factor is 9 / 30 = 0.3, so a count of 16 (curve value 4)
// moves 1.2 points. The curve is looked up by magnitude and the sign put back afterwards. Unlike
// Step, the axis picks the direction, not the operation.
void QNL_Driver4WayMouseAction::ContinueAction(unsigned axis, int value)
{
    const QNL_DriverControl* control = OwningControl();
    const QNL_DriverKeyset* keyset = control ? control->Keyset() : nullptr;
    const double sensitivity = double(keyset ? keyset->GetTrackballSensitivity() : 8.0f) + 1;
    const std::size_t count = std::min<std::size_t>(std::abs(static_cast<long>(value)), kCurveLast);
    const double curve = value < 0 ? -accelerationCurve()[count] : accelerationCurve()[count];
    const float step = static_cast<float>(curve * (sensitivity / 30));
    platform::Point p = CurrentPoint();
    if (axis == 1)
        p.y += step;
    else
        p.x += step;
    SetCurrentPoint(p);
    if (QNL_IOProcessor* io = QNL_IOProcessor::IOProcessor())
        io->PostMouseContinueEvent(p, Modifiers(), HoldsButton());
}
