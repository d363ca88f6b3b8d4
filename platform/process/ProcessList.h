// ProcessList: the running processes of the calling user, read from /proc.
//
// A process is listed when its /proc entry belongs to the real user id; the
// calling process itself is left out. Fields that cannot be read (a process
// that ended meanwhile, a zombie without an executable) stay empty.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::process {

struct ProcessInfo {
    pid_t pid = 0;
    // The kernel's short name (/proc/PID/comm): at most 15 characters.
    std::string shortName;
    // The program file, symbolic links resolved; "" when unknown.
    std::string executable;
    // The first word of the command line; "" when there is none.
    std::string firstArgument;
};

// Linux keeps this many characters of a program's name as its short name.
inline constexpr std::size_t kShortNameLength = 15;

std::vector<ProcessInfo> ownProcesses();

} // namespace platform::process
