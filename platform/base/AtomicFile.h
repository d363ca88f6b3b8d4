// Writing a file so that readers see the old content or the new, whole.
//
// The bytes go to a temporary file beside the target (".NAME.PID.XXXXXX"),
// which is synced and renamed over the target; the folder is synced after.
// A writer killed midway leaves its temporary file behind, so every write
// first removes the temporary files of the same target whose writer no
// longer runs or that are older than kStaleTemporaryAge.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Seconds after which another writer's temporary file counts as abandoned
// even when a process with its id runs (ids are reused).
inline constexpr long kStaleTemporaryAge = 60;

// `mode` is the new file's permission bits. False when any step fails; the
// target is then unchanged and the temporary file removed.
[[nodiscard]] bool writeFileAtomic(const std::string& path, std::string_view bytes, unsigned mode = 0644);

} // namespace platform
