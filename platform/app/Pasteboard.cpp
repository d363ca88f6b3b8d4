#include "platform/app/Pasteboard.h"

#include "platform/app/InProcessPasteboard.h"

#include <algorithm>

namespace platform::app {

namespace {

std::unique_ptr<Pasteboard>& installed()
{
    static std::unique_ptr<Pasteboard> pasteboard = std::make_unique<InProcessPasteboard>();
    return pasteboard;
}

} // namespace

Pasteboard& Pasteboard::general() { return *installed(); }

void Pasteboard::setGeneral(std::unique_ptr<Pasteboard> pasteboard)
{
    if (pasteboard)
        installed() = std::move(pasteboard);
}

std::optional<std::string> Pasteboard::availableTypeFromArray(const std::vector<std::string>& wanted) const
{
    const auto held = types();
    for (const auto& type : wanted) {
        if (std::find(held.begin(), held.end(), type) != held.end() && propertyListForType(type))
            return type;
    }
    return std::nullopt;
}

} // namespace platform::app
