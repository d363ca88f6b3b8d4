/*
 * Supplies the neutral answers that hold for an action whose subclass overrides nothing: type 0,
 * no text, no emulated group and no special mode. The base archives just the type code, asked
 * through the virtual actionType(), so a subclass that calls this writeTo() first gets its own
 * code stored.
 */
#include "editor/model/QNLAction.h"

#include "editor/model/QNLControl.h"
#include "ipc/ArchiveKeys.h"
#include "platform/log/Log.h"
#include "platform/plist/Plist.h"

namespace editor {

QNLAction::QNLAction(QNLControl* control) : owningControl_(weakHandleTo(control)) {}

QNLAction::~QNLAction() = default;

std::optional<std::string> QNLAction::actionDescriptor() const { return std::nullopt; }

std::int32_t QNLAction::actionType() const { return 0; }

std::optional<std::string> QNLAction::editorTabID() const
{
    platform::log::error("QNLAction subclasses MUST override editorTabID");
    return std::nullopt;
}

void QNLAction::writeTo(platform::PlistDictionary& archive) const
{
    archive.set(archive_keys::action::kType, platform::Plist::integer(actionType()));
}

void QNLAction::setOwningControl(QNLControl* control) { owningControl_ = weakHandleTo(control); }

std::optional<std::int32_t> QNLAction::emulatedGroupIndex() const { return std::nullopt; }

std::optional<std::int32_t> QNLAction::specialMode() const { return std::nullopt; }

void QNLAction::readArchive(const platform::PlistDictionary&) {}

} // namespace editor
