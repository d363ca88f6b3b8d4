// InProcessPasteboard: a pasteboard that lives in this process only.
#pragma once

#include "platform/app/Pasteboard.h"

#include <utility>

namespace platform::app {

// The owner passed to declareTypes() is not kept, so the writer has to store its values itself;
// nothing asks it for them later.
class InProcessPasteboard final : public Pasteboard {
public:
    int declareTypes(std::vector<std::string> types, const void* owner) override;
    std::vector<std::string> types() const override { return types_; }
    int changeCount() const override { return changeCount_; }
    bool setPropertyListForType(Plist value, std::string_view type) override;
    std::optional<Plist> propertyListForType(std::string_view type) const override;

private:
    std::vector<std::string> types_;
    // Holds entries only for types listed in types_; a declared type without an entry here has no
    // value yet.
    std::vector<std::pair<std::string, Plist>> contents_;
    int changeCount_ = 0;
};

} // namespace platform::app
