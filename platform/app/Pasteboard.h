// Pasteboard: the editor's copy and paste of model objects.
//
// A writer first declares the types it will provide, with itself as owner:
// that clears what the pasteboard held and counts one change. It then stores
// one property list for each declared type; a type it did not declare is
// refused. A reader asks which of its types are available and reads the
// property list of one of them.
//
//   auto& board = Pasteboard::general();
//   board.declareTypes({"QNLKeysetPbType"}, this);
//   board.setPropertyListForType(keysetArchive, "QNLKeysetPbType");
//   if (auto plist = board.propertyListForType("QNLKeysetPbType")) paste(*plist);
//
// The general pasteboard is the in-process backend unless the application
// installs another one at start (the desktop's clipboard).
#pragma once

#include "platform/plist/Plist.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::app {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The process's pasteboard for copy and paste.
    static Pasteboard& general();
    // Installs the backend that general() answers from now on.
    static void setGeneral(std::unique_ptr<Pasteboard> pasteboard);

    // Clears the contents and declares `types`; returns the new change count.
    virtual int declareTypes(std::vector<std::string> types, const void* owner) = 0;
    virtual std::vector<std::string> types() const = 0;
    virtual int changeCount() const = 0;
    // The first of `types` that the pasteboard holds, if any.
    std::optional<std::string> availableTypeFromArray(const std::vector<std::string>& types) const;

    // Fails for a type that was not declared.
    [[nodiscard]] virtual bool setPropertyListForType(Plist value, std::string_view type) = 0;
    virtual std::optional<Plist> propertyListForType(std::string_view type) const = 0;
};

} // namespace platform::app
