/*
 * Holds the shared part of the emulation actions: an emulated group and control plus two flags,
 * their archive form, and the sentence that describes them. The four values go through writeTo and
 * come back through readArchive under the same keys. A description is built anew at each call:
 * actionDescriptor looks up the group name in the constant server, picks a detail, and passes both
 * to describe.
 */
#include "editor/model/QNLEmulationAction.h"

#include "editor/model/ActionTypeCodes.h"
#include "editor/model/QNL_Constant_Server.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

namespace editor {

namespace {

using platform::Plist;
using platform::PlistDictionary;

// A group's name, or "group N" for one outside the vocabulary (only
// archives written elsewhere hold such groups).
std::string groupName(OptionalName name, std::int32_t group)
{
    return name ? std::string(*name) : "group " + std::to_string(group);
}

// The result is tested for null by the callers, which then fall back to "group N".
const QNL_Constant_Server* server() { return QNL_Constant_Server::defaultConstantServer(); }

} // namespace

QNLEmulationAction::QNLEmulationAction(QNLControl* control, std::int32_t group, std::int32_t emulatedControl,
                                       bool named, bool only)
    : QNLAction(control), emulatedGroup_(group), emulatedControl_(emulatedControl), displayControlAsName_(named),
      onlyControlInGroup_(only)
{
}

std::optional<std::string> QNLEmulationAction::editorTabID() const { return "EMUL"; }

void QNLEmulationAction::writeTo(PlistDictionary& archive) const
{
    QNLAction::writeTo(archive);
    archive.set(archive_keys::emulation_action::kGroup, Plist::integer(emulatedGroup_));
    archive.set(archive_keys::emulation_action::kControl, Plist::integer(emulatedControl_));
    archive.set(archive_keys::emulation_action::kNamed, Plist::boolean(displayControlAsName_));
    archive.set(archive_keys::emulation_action::kOnly, Plist::boolean(onlyControlInGroup_));
}

void QNLEmulationAction::readArchive(const PlistDictionary& archive)
{
    QNLAction::readArchive(archive);
    // A missing entry gives 0 or false, so reading replaces all four fields and leaves no earlier
    // value behind.
    emulatedGroup_ = archive.number<std::int32_t>(archive_keys::emulation_action::kGroup).value_or(0);
    emulatedControl_ = archive.number<std::int32_t>(archive_keys::emulation_action::kControl).value_or(0);
    displayControlAsName_ = archive.boolean(archive_keys::emulation_action::kNamed).value_or(false);
    onlyControlInGroup_ = archive.boolean(archive_keys::emulation_action::kOnly).value_or(false);
}

// Without a detail the colon is left out: group "jog" alone gives "Emulation- jog", while group
// "group 7" with detail "3" gives "Emulation- group 7: 3".
std::string QNLEmulationAction::describe(std::string_view group, std::optional<std::string> detail)
{
    std::string out = "Emulation- ";
    out += group;
    if (detail)
        out += ": " + *detail;
    return out;
}

std::string QNLEmulationAction::controlNumber() const
{
    // Stored control numbers count from 0 and are shown from 1, so 0 reads "1". Widening before
    // the addition keeps the largest 32-bit value from overflowing.
    return std::to_string(static_cast<std::int64_t>(emulatedControl_) + 1);
}

template <std::int32_t Code>
std::unique_ptr<QNLAction> QNLControlEmulationAction<Code>::clone() const
{
    return std::make_unique<QNLControlEmulationAction>(*this);
}

template <std::int32_t Code>
std::optional<std::string> QNLControlEmulationAction<Code>::actionDescriptor() const
{
    if constexpr (Code == action_type::kJogEmulation) {
        return describe("jog");
    } else if constexpr (Code == action_type::kButtonEmulation) {
        const QNL_Constant_Server* names = server();
        const std::string group
            = groupName(names ? names->buttonEmulationGroupName(emulatedGroup()) : std::nullopt, emulatedGroup());
        // This flag is tested before onlyControlInGroup. A control without a known name is
        // described by its group alone, not by its number.
        if (displayControlAsName()) {
            const OptionalName name
                = names ? names->buttonEmulationControlNameControl(emulatedGroup(), emulatedControl()) : std::nullopt;
            return describe(group, name ? std::optional<std::string>(*name) : std::nullopt);
        }
        return onlyControlInGroup() ? describe(group) : describe(group, controlNumber());
    } else {
        // Encoder and fader codes share this branch, so both take their group name from the
        // encoder table.
        const QNL_Constant_Server* names = server();
        const std::string group
            = groupName(names ? names->encoderEmulationGroupName(emulatedGroup()) : std::nullopt, emulatedGroup());
        return onlyControlInGroup() ? describe(group) : describe(group, controlNumber());
    }
}

// The template members are defined in this source file, so each code used elsewhere needs an
// instantiation here, or linking fails.
template class QNLControlEmulationAction<action_type::kButtonEmulation>;
template class QNLControlEmulationAction<action_type::kEncoderEmulation>;
template class QNLControlEmulationAction<action_type::kJogEmulation>;
template class QNLControlEmulationAction<action_type::kFaderEmulation>;

} // namespace editor
