/*
 * Holds a text per display action and pushes new reports to the actions that want them. The shared
 * base class does the work; each derived class supplies its initial text, its procedure number and
 * its own static registry. A report goes through Distribute, which stores the text in each
 * registered instance and then redraws its display.
 */
#include "driver/actions/QNL_DriverBuiltInDisplayAction.h"

#include "driver/actions/QNL_DriverStandardActions.h"
#include "driver/model/QNL_DriverControl.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cstring>

// These hold plain pointers and own nothing; the base class constructor adds them and its
// destructor removes them.
std::vector<QNL_DriverBuiltInDisplayAction*> QNL_DriverBuiltInLCDDisplayAction::sRegistry;
std::vector<QNL_DriverBuiltInDisplayAction*> QNL_DriverBuiltInTimecodeDisplayAction::sRegistry;

QNL_DriverBuiltInDisplayAction::QNL_DriverBuiltInDisplayAction(const platform::PlistDictionary& archive,
                                                               QNL_DriverControl* display, const char* initialText,
                                                               std::uint32_t procedure, InstanceList& registry)
    : QNL_DriverDisplayAction(display), text_(initialText)
{
    const auto proc = archive.number<std::int32_t>(archive_keys::built_in_action::kProcedure);
    // Leaves procedure_ at 0 and registry_ null, so the action works but receives no reports.
    if (!proc)
        return;
    procedure_ = std::uint32_t(*proc);
    if (procedure_ == procedure) {
        // Set only on a match, so it also tells the destructor whether there is an entry to
        // remove.
        registry_ = &registry;
        registry.push_back(this);
    }
}

QNL_DriverBuiltInDisplayAction::~QNL_DriverBuiltInDisplayAction()
{
    if (registry_)
        std::erase(*registry_, this);
}

std::uint32_t QNL_DriverBuiltInDisplayAction::GetDisplayText(char* buffer, std::uint32_t size)
{
    return CopyText(text_, buffer, size);
}

void QNL_DriverBuiltInDisplayAction::SetDisplayText(const char* text)
{
    // The length search stops at 63 bytes, so a text of 70 is cut to 63 without reading further.
    // Null stores an empty text.
    text_.assign(text ? text : "", text ? strnlen(text, kTextChars) : 0);
}

void QNL_DriverBuiltInDisplayAction::Distribute(const InstanceList& registry, const char* text)
{
    // A copy: a redraw never changes the registry, but nothing relies on it.
    const InstanceList instances = registry;
    for (QNL_DriverBuiltInDisplayAction* instance : instances) {
        // Stored before the redraw, so that the display shows the new text. An instance without a
        // display still keeps it.
        instance->SetDisplayText(text);
        if (QNL_DriverControl* display = instance->GetDisplay())
            display->Display();
    }
}

QNL_DriverBuiltInLCDDisplayAction::QNL_DriverBuiltInLCDDisplayAction(const platform::PlistDictionary& archive,
                                                                     QNL_DriverControl* display)
    : QNL_DriverBuiltInDisplayAction(archive, display, "----", kSelectedClipProcedure, sRegistry)
{
}

std::uint32_t QNL_DriverBuiltInLCDDisplayAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(QNL_DriverActionClass::BuiltInLCDDisplay);
}

void QNL_DriverBuiltInLCDDisplayAction::SelectedClipChanged(const char* text)
{
    Distribute(sRegistry, text);
}

QNL_DriverBuiltInTimecodeDisplayAction::QNL_DriverBuiltInTimecodeDisplayAction(
    const platform::PlistDictionary& archive, QNL_DriverControl* display)
    : QNL_DriverBuiltInDisplayAction(archive, display, "01:00:00:00", kTimelineTimecodeProcedure, sRegistry)
{
}

std::uint32_t QNL_DriverBuiltInTimecodeDisplayAction::ActionType() const
{
    return QNL_DriverStandardActions::ActionTypeOfClass(QNL_DriverActionClass::BuiltInTimecodeDisplay);
}

void QNL_DriverBuiltInTimecodeDisplayAction::TimecodeChanged(const char* text)
{
    Distribute(sRegistry, text);
}
