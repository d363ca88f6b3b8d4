/*
 * Archives a special action as the base part plus its mode number, and describes it by looking
 * that number up in the default constant server.
 */
#include "editor/model/QNLSpecialAction.h"

#include "editor/model/QNL_Constant_Server.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

namespace editor {

std::optional<std::string> QNLSpecialAction::editorTabID() const { return "SPEC"; }

std::optional<std::string> QNLSpecialAction::actionDescriptor() const
{
    const QNL_Constant_Server* server = QNL_Constant_Server::defaultConstantServer();
    // With no default server the result is the same as for an unnamed mode: no descriptor.
    const OptionalName name = server ? server->specialModeDescriptor(mode_) : std::nullopt;
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

void QNLSpecialAction::writeTo(platform::PlistDictionary& archive) const
{
    QNLAction::writeTo(archive);
    archive.set(archive_keys::special_action::kMode, platform::Plist::integer(mode_));
}

void QNLSpecialAction::readArchive(const platform::PlistDictionary& archive)
{
    QNLAction::readArchive(archive);
    // A missing mode reads as 0, overwriting the mode held before.
    mode_ = archive.number<std::int32_t>(archive_keys::special_action::kMode).value_or(special_mode::kUndefined);
}

} // namespace editor
