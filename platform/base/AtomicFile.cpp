#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

bool processRuns(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Temporary files are named "<prefix><pid>.XXXXXX" (earlier writers left
// "<prefix>XXXXXX"); anything else under the prefix belongs to another
// target. One is abandoned when the process that made it is gone or when it
// was last written more than kStaleTemporaryAge before `now` (the time of
// our own temporary file, so that both times come from the file system).
constexpr std::size_t kUniqueChars = 6;

bool isAbandoned(std::string_view rest, const struct stat& st, const struct timespec& now)
{
    if (rest.size() < kUniqueChars || rest.substr(rest.size() - kUniqueChars).find('.') != std::string_view::npos)
        return false;
    const std::string_view pidText = rest.substr(0, rest.size() - kUniqueChars);
    if (!pidText.empty()) {
        pid_t pid = 0;
        const auto parsed = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
        if (parsed.ec != std::errc() || parsed.ptr != pidText.data() + pidText.size() - 1 || *parsed.ptr != '.')
            return false;
        if (pid != getpid() && !processRuns(pid))
            return true;
    }
    return st.st_mtim.tv_sec + kStaleTemporaryAge < now.tv_sec;
}

// Removes the abandoned temporary files of one target. `own` is the name of
// this write's temporary file, which is kept.
void removeAbandoned(const std::string& folder, const std::string& prefix, const std::string& own, const struct timespec& now)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || name == own)
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (isAbandoned(name.substr(prefix.size()), st, now))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes, unsigned mode)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return false;
    // The temporary file sits in the same folder so that rename() replaces
    // the old file in one step.
    const std::string prefix = "." + name + ".";
    std::string temp = folder + "/" + prefix + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat own {};
    if (fstat(fd, &own) == 0)
        removeAbandoned(folder, prefix, temp.substr(folder.size() + 1), own.st_mtim);
    const bool written = fchmod(fd, mode & 07777) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace platform
