/*
 * Gives access to the process's pasteboard and picks, from a reader's list of types, one that it
 * can paste.
 */
#include "platform/app/Pasteboard.h"

#include "platform/app/InProcessPasteboard.h"
#include "platform/app/InstalledService.h"

#include <algorithm>

namespace platform::app {

namespace {
using General = InstalledService<Pasteboard, InProcessPasteboard>;
} // namespace

Pasteboard& Pasteboard::general() { return General::get(); }
void Pasteboard::setGeneral(std::unique_ptr<Pasteboard> pasteboard) { General::install(std::move(pasteboard)); }

std::optional<std::string> Pasteboard::availableTypeFromArray(const std::vector<std::string>& wanted) const
{
    const auto held = types();
    // The reader's order decides, and a declared type without a value is skipped: for {A, B} with
    // only B stored, B is returned.
    for (const auto& type : wanted) {
        if (std::find(held.begin(), held.end(), type) != held.end() && propertyListForType(type))
            return type;
    }
    return std::nullopt;
}

} // namespace platform::app
