/*
 * Converts a mouse action to and from its archive dictionary and builds its descriptor from texts
 * held by the default constant server. Writing and reading handle the base class part first and
 * then the same set of mouse keys, so a key added on one side needs its counterpart on the other.
 * The location type has two uses in the descriptor: it selects the format string and decides how x
 * is scaled.
 */
#include "editor/model/QNLMouseAction.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TextFormat.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

#include <array>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistDictionary;

// Types 3 and 6 store x as a share of the window's width; for other types the descriptor shows x
// unscaled.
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
    // An unnamed operation or an unset window name becomes empty text, so the later arguments keep
    // their positions. With type 3 and location (0.25, 40) the last three arguments are 40, 25 and
    // the window name.
    const std::array<text::FormatArg, 4> args = { operationName, location_.y, horizontal,
                                                  windowName_ ? std::string_view(*windowName_) : std::string_view() };
    return text::fillFormat(server->captureModeShortFormatString(type), args);
}

void QNLMouseAction::writeTo(PlistDictionary& archive) const
{
    QNLAction::writeTo(archive);
    archive.set(archive_keys::mouse_action::kOperation, Plist::integer(operation_));
    archive.set(archive_keys::mouse_action::kLocationType, Plist::integer(locationType_));
    archive.set(archive_keys::mouse_action::kLocation, Plist::string(platform::formatPoint(location_)));
    archive.set(archive_keys::common::kModifiers, Plist::integer(modifierFlags_));
    archive.set(archive_keys::mouse_action::kPartial, Plist::integer(usePartialWindowName_ ? 1 : 0));
    // The key is left out when no name is set, so reading gives none again instead of an empty
    // name.
    if (windowName_)
        archive.set(archive_keys::mouse_action::kWindowName, Plist::string(*windowName_));
}

void QNLMouseAction::readArchive(const PlistDictionary& archive)
{
    QNLAction::readArchive(archive);
    operation_ = archive.number<std::uint32_t>(archive_keys::mouse_action::kOperation).value_or(0);
    locationType_ =
        archive.number<std::uint32_t>(archive_keys::mouse_action::kLocationType).value_or(mouse_location::kNone);
    const std::string* location = archive.string(archive_keys::mouse_action::kLocation);
    // Missing text and text that does not parse both give the default point, replacing any earlier
    // location.
    location_ = location ? platform::parsePoint(*location).value_or(platform::PlistPoint {}) : platform::PlistPoint {};
    modifierFlags_ = archive.number<std::uint32_t>(archive_keys::common::kModifiers).value_or(0);
    // Any non-zero value is a yes, whatever its width.
    usePartialWindowName_ = archive.boolean(archive_keys::mouse_action::kPartial).value_or(false);
    const std::string* windowName = archive.string(archive_keys::mouse_action::kWindowName);
    windowName_ = windowName ? std::optional<std::string>(*windowName) : std::nullopt;
}

} // namespace editor
