/*
 * Fetches the setting through platform::Preferences on each call and keeps no copy, so calls share
 * no state here.
 */
#include "ipc/EditorPreferences.h"

#include "platform/plist/Plist.h"
#include "platform/prefs/Preferences.h"

std::string QNL_ReadVideoEditorBundleID()
{
    const auto value = platform::Preferences::copyValue(QNL_VideoEditorBundleIDKey, QNL_EditorPreferencesDomain);
    const std::string* text = value ? value->asString() : nullptr;
    return text ? *text : std::string();
}
