/*
 * Turns modifier masks and gestures into events for a platform backend, with one table,
 * kModifiers, driving mask conversion, pressing and releasing. A gesture runs start, continue, end
 * with the same mask: the start presses the modifier keys, the end releases them. PostModifiers
 * alone changes held_, which records the keys still down. Without a backend nothing is posted and
 * held_ stays 0.
 */
#include "driver/actions/QNL_EventPoster.h"

#include "platform/events/EventPoster.h"

namespace {

using namespace platform::events;

// Columns: mask bit, event flag, archived editor flag, virtual key code of
// the modifier key. Rows in the order modifier keys are pressed and released.
struct Modifier {
    std::uint16_t bit;
    std::uint64_t flag;
    std::uint32_t archived;
    std::uint16_t keyCode;
};
constexpr Modifier kModifiers[] = {
    { 0x0100, kFlagCommand, 0x100000, kKeyCommand },
    { 0x0200, kFlagShift, 0x20000, kKeyShift },
    { 0x0800, kFlagOption, 0x80000, kKeyOption },
    { 0x1000, kFlagControl, 0x40000, kKeyControl },
};

} // namespace

QNL_EventPoster::QNL_EventPoster() : QNL_EventPoster(makeEventPoster()) {}

QNL_EventPoster::QNL_EventPoster(std::unique_ptr<EventPoster> backend) : backend_(std::move(backend)) {}

QNL_EventPoster::~QNL_EventPoster()
{
    // Runs while backend_ still exists, since members are destroyed only after this body.
    ReleaseHeldModifiers();
}

std::uint64_t QNL_EventPoster::MakeEventFlags(std::uint16_t modifiers)
{
    std::uint64_t flags = 0;
    for (const Modifier& m : kModifiers)
        if (modifiers & m.bit)
            flags |= m.flag;
    return flags;
}

std::uint16_t QNL_EventPoster::ModifiersFromArchive(std::uint32_t archived)
{
    // Command and Shift archived together, 0x120000, give 0x0300; bits outside the table add
    // nothing.
    std::uint16_t modifiers = 0;
    for (const Modifier& m : kModifiers)
        if (archived & m.archived)
            modifiers |= m.bit;
    return modifiers;
}

void QNL_EventPoster::PostModifiers(std::uint16_t modifiers, bool down)
{
    if (!backend_)
        return;
    for (const Modifier& m : kModifiers) {
        if (!(modifiers & m.bit))
            continue;
        // Each press carries its own key's flag only, not those of modifiers pressed before it; a
        // release carries none.
        backend_->postKey(KeySource::Private, m.keyCode, down, down ? m.flag : 0);
        if (down)
            held_ |= m.bit;
        else
            held_ &= ~m.bit;
    }
}

void QNL_EventPoster::PostKeystroke(std::uint16_t keyCode, std::uint16_t modifiers, bool down)
{
    if (backend_)
        backend_->postKey(KeySource::Default, keyCode, down, down ? MakeEventFlags(modifiers) : 0);
}

void QNL_EventPoster::PostMouseStartEvent(platform::Point point, std::uint16_t modifiers, bool button)
{
    if (!backend_)
        return;
    // Modifier keys go down before the pointer moves or the button is pressed, so the whole
    // gesture happens with them held. The two mouse events here pass no flags, unlike those of the
    // continue and end steps.
    PostModifiers(modifiers, true);
    backend_->postMouse(MouseEventType::Moved, point, 0);
    if (button)
        backend_->postMouse(MouseEventType::LeftDown, point, 0);
}

void QNL_EventPoster::PostMouseContinueEvent(platform::Point point, std::uint16_t modifiers, bool button)
{
    // Pass the same button value as at the start: true makes this a drag, false a plain move.
    if (backend_)
        backend_->postMouse(button ? MouseEventType::LeftDragged : MouseEventType::Moved, point,
                            MakeEventFlags(modifiers));
}

void QNL_EventPoster::PostHorizontalScrollWheelContinueEvent(int amount)
{
    if (backend_)
        backend_->postScrollWheel(2, 0, amount);
}

void QNL_EventPoster::PostVerticalScrollWheelContinueEvent(int amount)
{
    if (backend_)
        backend_->postScrollWheel(1, amount, 0);
}

void QNL_EventPoster::PostMouseEndEvent(platform::Point point, std::uint16_t modifiers, bool button)
{
    if (!backend_)
        return;
    // The button goes up before the modifiers do, so the drop or click still ends with them held.
    if (button)
        backend_->postMouse(MouseEventType::LeftUp, point, MakeEventFlags(modifiers));
    // Released whatever happened to the button, so no modifier stays down.
    PostModifiers(modifiers, false);
}

void QNL_EventPoster::ReleaseHeldModifiers()
{
    // held_ is passed by value, so clearing its bits during the loop does not disturb the mask
    // being walked.
    PostModifiers(held_, false);
}
