/*
 * Moves the three unit statuses between the preferences and the status matrices, which hold the
 * page's only working copy. Each override runs the base page's step first and then adds the
 * statuses. Storing writes them at the top level and, where there is one, into the stored model,
 * the same two places that reading looks in.
 */
#include "editor/app/vyr7kEthernetSetupViewController.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "platform/prefs/Preferences.h"

#include <optional>

namespace editor {

namespace {
namespace model_keys = archive_keys::model;

void storeStatuses(platform::PlistDictionary& d, const QNLPeripheralStatuses& s)
{
    d.set(model_keys::kIrisyneStatus, platform::Plist::integer(s.irisyne));
    d.set(model_keys::kWayvernStatus, platform::Plist::integer(s.wayvern));
    d.set(model_keys::kFramoraStatus, platform::Plist::integer(s.framora));
}

// The test is for presence, so a stored 0 counts. With Irisyne 1, Wayvern 2 and no Framora, the
// result is none when `missingReadsZero` is false, and 1, 2, 0 when it is true.
std::optional<QNLPeripheralStatuses> statusesIn(const platform::PlistDictionary& d, bool missingReadsZero)
{
    const auto irisyne = d.number<std::int32_t>(model_keys::kIrisyneStatus);
    const auto wayvern = d.number<std::int32_t>(model_keys::kWayvernStatus);
    const auto framora = d.number<std::int32_t>(model_keys::kFramoraStatus);
    if (!missingReadsZero && !(irisyne && wayvern && framora))
        return std::nullopt;
    return QNLPeripheralStatuses { irisyne.value_or(0), wayvern.value_or(0), framora.value_or(0) };
}
} // namespace

void vyr7kEthernetSetupViewController::readSetupPrefs()
{
    QNLEthernetSetupViewController::readSetupPrefs();
    const platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    std::optional<QNLPeripheralStatuses> statuses = statusesIn(prefs, false);
    // An incomplete top-level set is dropped whole, so its values never mix with the model's.
    if (!statuses) {
        if (const platform::PlistDictionary* model = prefs.dictionary(archive_keys::preferences::kModelData))
            statuses = statusesIn(*model, true);
    }
    statusMatrices_.setStatuses(statuses.value_or(QNLPeripheralStatuses {}));
}

void vyr7kEthernetSetupViewController::populate()
{
    QNLEthernetSetupViewController::populate();
    statusMatrices_.setStatuses(statusMatrices_.statuses());
}

void vyr7kEthernetSetupViewController::storeSetupPrefs(platform::PlistDictionary& values) const
{
    QNLEthernetSetupViewController::storeSetupPrefs(values);
    storeStatuses(values, statuses());
    // Comes after the base call, so a model that the base puts into `values` gets the statuses
    // too; none is created here.
    if (platform::PlistDictionary* model = values.dictionary(archive_keys::preferences::kModelData))
        storeStatuses(*model, statuses());
}

} // namespace editor
