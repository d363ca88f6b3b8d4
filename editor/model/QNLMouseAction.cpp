#include "editor/model/QNLMouseAction.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TextFormat.h"
#include "platform/plist/Plist.h"

#include <array>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistDictionary;

constexpr const char* kOperationKey = "QNLMOp";
constexpr const char* kLocationTypeKey = "QNLLocType";
constexpr const char* kLocationKey = "QNLLoc";
constexpr const char* kModifiersKey = "QNLMods";
constexpr const char* kPartialKey = "QNLPartial";
constexpr const char* kWindowNameKey = "QNLWName";

bool xIsFraction(std::uint32_t type)
{
    return type == mouse_location::kFractionFromTop || type == mouse_location::kFractionFromBottom;
}

} // namespace

std::int32_t QNLMouseAction::actionType() const { return action_type::kMouse; }

std::optional<std::string> QNLMouseAction::editorTabID() const { return "MOUS"; }

std::optional<std::string> QNLMouseAction::actionDescriptor() const
{
    const QNL_Constant_Server* server = QNL_Constant_Server::defaultConstantServer();
    if (!server)
        return std::nullopt;
    const auto type = static_cast<std::int32_t>(locationType_);
    const std::string_view operationName
        = server->mouseActionString(static_cast<std::int32_t>(operation_)).value_or(std::string_view());
    // The vertical distance comes first, then the horizontal one (or the
    // percentage of the width).
    const double horizontal = xIsFraction(locationType_) ? location_.x * 100 : location_.x;
    const std::array<text::FormatArg, 4> args = { operationName, location_.y, horizontal,
                                                  windowName_ ? std::string_view(*windowName_) : std::string_view() };
    return text::fillFormat(server->captureModeShortFormatString(type), args);
}

void QNLMouseAction::writeTo(PlistDictionary& archive) const
{
    QNLAction::writeTo(archive);
    archive.set(kOperationKey, Plist::integer(operation_));
    archive.set(kLocationTypeKey, Plist::integer(locationType_));
    archive.set(kLocationKey, Plist::string(platform::formatPoint(location_)));
    archive.set(kModifiersKey, Plist::integer(modifierFlags_));
    archive.set(kPartialKey, Plist::integer(usePartialWindowName_ ? 1 : 0));
    if (windowName_)
        archive.set(kWindowNameKey, Plist::string(*windowName_));
}

void QNLMouseAction::readArchive(const PlistDictionary& archive)
{
    QNLAction::readArchive(archive);
    operation_ = archive.number<std::uint32_t>(kOperationKey).value_or(0);
    locationType_ = archive.number<std::uint32_t>(kLocationTypeKey).value_or(mouse_location::kNone);
    const std::string* location = archive.string(kLocationKey);
    location_ = location ? platform::parsePoint(*location).value_or(platform::PlistPoint {}) : platform::PlistPoint {};
    modifierFlags_ = archive.number<std::uint32_t>(kModifiersKey).value_or(0);
    // Any non-zero value is a yes, whatever its width.
    usePartialWindowName_ = archive.boolean(kPartialKey).value_or(false);
    const std::string* windowName = archive.string(kWindowNameKey);
    windowName_ = windowName ? std::optional<std::string>(*windowName) : std::nullopt;
}

} // namespace editor
