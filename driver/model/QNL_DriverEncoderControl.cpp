/*
 * Builds encoder controls and picks a fallback label for one that the archive leaves unnamed. The
 * archive constructor lets the base read the control first, then asks DefaultLabel, which judges
 * by the action's type and its mode or group. Later renames go through SetUserName, which stores
 * the name and then tells the model.
 */
#include "driver/model/QNL_DriverEncoderControl.h"

#include "driver/actions/QNL_DriverSpecialAction.h"
#include "driver/model/QNL_DriverModelData.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/Plist.h"

namespace {

constexpr std::uint32_t kEncoderSpecialActionType = 0x205;
constexpr std::uint32_t kEncoderEmulationActionType = 0x206;
// The emulated control group that scrolls the host's display.
constexpr std::int32_t kDisplayScrollGroup = 2;

} // namespace

QNL_DriverEncoderControl::QNL_DriverEncoderControl(std::uint32_t type, const char* name, QNL_DriverModelData* model,
                                                   QNL_DriverKeyset* keyset, QNL_DriverLayer* layer, unsigned group,
                                                   unsigned index, bool respondsToMIDI)
    : QNL_DriverContinuousControl(type, name, model, keyset, layer, group, index, respondsToMIDI)
{
}

QNL_DriverEncoderControl::QNL_DriverEncoderControl(const platform::PlistDictionary& archive,
                                                   QNL_DriverModelData* model, QNL_DriverKeyset* keyset,
                                                   QNL_DriverLayer* layer, unsigned group, unsigned index,
                                                   bool respondsToMIDI)
    : QNL_DriverContinuousControl(archive, model, keyset, layer, group, index, respondsToMIDI)
{
    // The label goes straight into the name: the model is still being
    // built and has no lists to redraw.
    if (DisplayableName().empty())
        if (const char* label = DefaultLabel(archive))
            QNL_DriverControl::SetUserName(label);
}

// Returns null when no label applies, and the constructor then leaves the name empty.
const char* QNL_DriverEncoderControl::DefaultLabel(const platform::PlistDictionary& archive) const
{
    const QNL_DriverAction* action = Action();
    if (!action)
        return nullptr;
    if (action->ActionType() == kEncoderSpecialActionType) {
        // The type number alone is not enough: the cast must succeed too, and a special action in
        // another mode gets no label.
        const auto* special = dynamic_cast<const QNL_DriverSpecialAction*>(action);
        return special && special->Mode() == QNL_DriverSpecialAction::kTrackballSensitivity ? kTrackballSensShortName
                                                                                            : nullptr;
    }
    if (action->ActionType() == kEncoderEmulationActionType) {
        // The emulated group as the action read it from its dictionary.
        const platform::PlistDictionary* archived = archive.dictionary(archive_keys::control::kAction);
        // An absent action dictionary or group gives an empty optional, which never equals 2.
        // Group 2 thus yields the scroll label, while group 1 or a missing group yields null.
        const auto group = archived ? archived->number<std::int32_t>(archive_keys::emulation_action::kGroup)
                                    : std::nullopt;
        return group == kDisplayScrollGroup ? kDisplayScrollName : nullptr;
    }
    return nullptr;
}

void QNL_DriverEncoderControl::SetUserName(const char* name)
{
    // Stored before the model is told, so a redraw that asks for the name finds the new one. A
    // control without a model just keeps the name.
    QNL_DriverControl::SetUserName(name);
    if (QNL_DriverModelData* model = Model())
        model->EncoderUserNameChanged(Keyset(), Layer(), GroupIndex(), ControlIndex());
}
