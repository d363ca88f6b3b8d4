// The editor's preferences domain, which the driver and the background
// assistant read too, and the settings in it that more than one process
// reads.
#pragma once

#include <string>
#include <string_view>

// Named by the editor's bundle identifier.
inline constexpr std::string_view QNL_EditorPreferencesDomain = "com.quarnell.vyr7100-ethernet";

// Top level, a string: the bundle identifier of the video editor whose clip
// and timecode are watched; absent or empty, none is watched.
inline constexpr std::string_view QNL_VideoEditorBundleIDKey = "QNLVideoEditorBundleID";

// The video editor's bundle identifier as the editor's preferences hold it
// now; empty when absent or not a text.
std::string QNL_ReadVideoEditorBundleID();
