/*
 * Keeps the declared types apart from the stored property lists: declaring empties the store and
 * must come first, because storing checks the declared list.
 */
#include "platform/app/InProcessPasteboard.h"

#include <algorithm>

namespace platform::app {

int InProcessPasteboard::declareTypes(std::vector<std::string> types, const void* /*owner*/)
{
    types_ = std::move(types);
    contents_.clear();
    return ++changeCount_;
}

bool InProcessPasteboard::setPropertyListForType(Plist value, std::string_view type)
{
    if (std::find(types_.begin(), types_.end(), type) == types_.end())
        return false;
    // A second value for the same type replaces the first, so each type has at most one entry.
    for (auto& [t, v] : contents_) {
        if (t == type) {
            v = std::move(value);
            return true;
        }
    }
    contents_.emplace_back(std::string(type), std::move(value));
    return true;
}

std::optional<Plist> InProcessPasteboard::propertyListForType(std::string_view type) const
{
    for (const auto& [t, v] : contents_) {
        if (t == type)
            return v;
    }
    return std::nullopt;
}

} // namespace platform::app
