/*
 * Walks /proc once, filtering entries by name and owner before reading the details of those that
 * remain. A process can end at any point in the walk, so the two helpers give an empty string when
 * a read or lookup fails.
 */
#include "platform/process/ProcessList.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::process {

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string resolvedLink(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

} // namespace

std::vector<ProcessInfo> ownProcesses()
{
    std::vector<ProcessInfo> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    const uid_t me = getuid();
    const pid_t self = getpid();
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Only fully numeric names are processes: for "self" the parse stops at the "s", so end is
        // not at the terminator.
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        ProcessInfo info;
        info.pid = static_cast<pid_t>(pid);
        info.shortName = readFile(dir + "/comm");
        if (!info.shortName.empty() && info.shortName.back() == '\n')
            info.shortName.pop_back();
        info.executable = resolvedLink(dir + "/exe");
        const std::string commandLine = readFile(dir + "/cmdline");
        // Arguments are separated by NUL bytes: "/bin/sh\0-c\0" gives "/bin/sh". With no NUL,
        // find() returns npos and the whole text is taken.
        info.firstArgument = commandLine.substr(0, commandLine.find('\0'));
        found.push_back(std::move(info));
    }
    closedir(proc);
    return found;
}

} // namespace platform::process
