/*
 * Turns environment variables and the password database into the per-user folder paths, and
 * creates folders for callers. The lookups share home() as their base and read the environment on
 * each call, so a changed variable shows at once. They only build strings and do not check that a
 * folder exists. unusableHomeReason() does the checking before an installation, and makeFolders()
 * and makePrivateFolder() do the creating.
 */
#include "platform/bundle/Paths.h"

#include "platform/bundle/InstallLayout.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::paths {

namespace {

// An XDG variable counts only when it holds an absolute path.
std::string xdgOr(const char* variable, std::string_view fallbackBelowHome)
{
    const char* v = std::getenv(variable);
    if (v && v[0] == '/')
        return v;
    return home() + "/" + std::string(fallbackBelowHome);
}

} // namespace

// Takes a non-empty HOME as it stands, even a relative one, then the password entry of the real
// user, then "/". The absolute-path check is left to unusableHomeReason(), which also rejects the
// "/" of the last step.
std::string home()
{
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string configHome() { return xdgOr("XDG_CONFIG_HOME", ".config"); }
std::string dataHome() { return xdgOr("XDG_DATA_HOME", ".local/share"); }

std::string cacheHome() { return xdgOr("XDG_CACHE_HOME", ".cache"); }

bool runtimeDirIsShared()
{
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    return !(v && v[0] == '/');
}

std::string runtimeDir()
{
    if (!runtimeDirIsShared())
        return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/vyr7k";
    return "/tmp/vyr7k-" + std::to_string(getuid());
}

std::string fallbackRuntimeDir() { return cacheHome() + "/vyr7k/runtime"; }

std::string applicationSupport() { return dataHome() + "/Quarnell"; }
std::string midiDriversFolder() { return dataHome() + "/vyr7k/midi-drivers"; }
std::string applicationsFolder() { return dataHome() + "/vyr7k/applications"; }
std::string autostartFolder() { return configHome() + "/autostart"; }
std::string launchersFolder() { return dataHome() + "/applications"; }

std::optional<std::string> unusableHomeReason()
{
    const std::string folder = home();
    if (folder.empty() || folder[0] != '/')
        return "The home folder \"" + folder + "\" is not an absolute path.";
    if (folder.find_first_not_of('/') == std::string::npos)
        return std::string("The home folder is the root folder \"/\".");
    struct stat st {};
    // stat() follows links, so a home folder that is a link to a directory passes, and the owner
    // compared below is that of the directory.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "The home folder \"" + folder + "\" does not exist.";
    if (st.st_uid != getuid())
        return "The home folder \"" + folder + "\" belongs to another user.";
    for (const std::string& destination : installFolders()) {
        if (destination.empty() || destination[0] != '/')
            return "The folder \"" + destination + "\" is not an absolute path.";
    }
    return std::nullopt;
}

bool isSafeComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

std::string childPath(const std::string& folder, std::string_view component)
{
    if (!isSafeComponent(component))
        return {};
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += component;
    return path;
}

bool makeFolders(const std::string& path, unsigned mode)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return false;
    struct stat st {};
    // An existing folder keeps its mode; `mode` reaches only the folders made here, less the
    // umask.
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::size_t slash = folder.rfind('/');
    // Parents come first: for "/a/b/c" the calls go down to "/a", where the slash at index 0 ends
    // the recursion, and the folders are then made on the way back.
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash), mode))
        return false;
    if (mkdir(folder.c_str(), mode) == 0)
        return true;
    // Another process may have made it meanwhile.
    return errno == EEXIST && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makePrivateFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return false;
    // EEXIST is no failure yet: the folder may be left from an earlier run, and the checks on the
    // opened descriptor decide.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // O_NOFOLLOW: a symbolic link planted in place of the folder is refused,
    // not followed; the checks and the mode fix act on what was opened, so
    // the folder cannot be swapped between them.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ours = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    // A mode of 0755 masked with 077 leaves 055, so the folder is narrowed to 0700; a mode of 0700
    // leaves 0 and needs no change.
    const bool isPrivate = ours && ((st.st_mode & 077) == 0 || fchmod(fd, 0700) == 0);
    ::close(fd);
    return isPrivate;
}

} // namespace platform::paths
