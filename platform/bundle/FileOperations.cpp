/*
 * Replaces a folder tree by building a full copy beside the destination and then exchanging names,
 * and removes trees. replaceItem() makes the staging folder, fills it through copyContents(),
 * which hands regular files to the FileCopier, and lets swapIn() put it in place. Until swapIn()
 * runs the destination is untouched, so an earlier failure only needs the staging folder removed.
 * Errors travel up as values built from errno, which has to be read before another system call
 * changes it.
 */
#include "platform/bundle/FileOperations.h"

#include "platform/log/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::files {

namespace {

Error failure(const std::string& what, const std::string& path, int error)
{
    return Error { what + " \"" + path + "\": " + std::strerror(error) };
}

// Owns a descriptor through a heap-allocated int. unique_ptr does not call its deleter for null,
// so an empty Fd, the sign of a failed open, closes nothing.
struct FdCloser {
    void operator()(const int* fd) const
    {
        ::close(*fd);
        delete fd;
    }
};
using Fd = std::unique_ptr<int, FdCloser>;

Fd openFd(const char* path, int flags, mode_t mode = 0)
{
    const int fd = ::open(path, flags | O_CLOEXEC, mode);
    return fd < 0 ? Fd() : Fd(new int(fd));
}

std::optional<Error> writeAll(int fd, const char* bytes, std::size_t size, const std::string& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so it is reported as EIO; looping on it could go on
        // forever.
        if (n <= 0)
            return failure("Cannot write", path, n < 0 ? errno : EIO);
        // write() may take fewer bytes than offered: if it takes 40000 of 65536, the next turn
        // offers the remaining 25536.
        bytes += n;
        size -= std::size_t(n);
    }
    return std::nullopt;
}

std::optional<std::string> linkTarget(const std::string& path)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        // readlink() cuts a long target without an error, so a full buffer may hold only part of
        // it. A 300-byte target first returns 256, the buffer grows to 512, and the second call
        // returns 300.
        if (std::size_t(n) < buffer.size())
            return std::string(buffer.data(), std::size_t(n));
        buffer.resize(buffer.size() * 2);
    }
}

// The entries of a folder, without "." and "..".
std::optional<std::vector<std::string>> entriesOf(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    // The folder is closed before its names are used, so the recursion in copyContents() holds no
    // descriptor open for each level of the tree.
    closedir(dir);
    return names;
}

// Copies what is inside the folder `from` into the existing folder `to`;
// nothing is followed.
std::optional<Error> copyContents(const std::string& from, const std::string& to, FileCopier& copier)
{
    auto names = entriesOf(from);
    if (!names)
        return failure("Cannot read the folder", from, errno);
    for (const std::string& name : *names) {
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        struct stat st {};
        if (lstat(source.c_str(), &st) != 0)
            return failure("Cannot read", source, errno);
        if (S_ISDIR(st.st_mode)) {
            // The folder starts writable for its owner, and gets the source's permissions only
            // once it is filled. A source folder with mode 0555 would otherwise refuse its own
            // entries.
            if (mkdir(target.c_str(), 0700) != 0)
                return failure("Cannot make the folder", target, errno);
            if (auto error = copyContents(source, target, copier))
                return error;
            if (chmod(target.c_str(), st.st_mode & 07777) != 0)
                return failure("Cannot set the permissions of", target, errno);
        } else if (S_ISLNK(st.st_mode)) {
            // The link's text is copied unchanged, so a relative link resolves from its new place
            // and a dangling one is copied as well.
            auto link = linkTarget(source);
            if (!link)
                return failure("Cannot read the link", source, errno);
            if (symlink(link->c_str(), target.c_str()) != 0)
                return failure("Cannot make the link", target, errno);
        } else if (S_ISREG(st.st_mode)) {
            if (auto error = copier.copyFile(source, target))
                return error;
        } else {
            return Error { "Cannot copy \"" + source + "\": it is not a file, folder or link" };
        }
    }
    return std::nullopt;
}

// A new empty folder beside `destination` for its copy: ".NAME-XXXXXX".
std::optional<std::string> makeStagingFolder(const std::string& destination)
{
    const std::size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : destination.substr(0, slash);
    const std::string name = slash == std::string::npos ? destination : destination.substr(slash + 1);
    // Staying in the destination's folder normally keeps the copy on the same file system, which
    // rename needs. "/a/B.plugin" gives "/a/.B.plugin-XXXXXX", and mkdtemp() fills in the last six
    // characters.
    std::string pattern = folder + "/." + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return std::nullopt;
    return std::string(buffer.data());
}

// Puts the copy at `staged` in place of `destination`: the two swap names
// when something is there (the old item then goes), else the copy is
// renamed in. Where the file system cannot swap, the old item is moved
// aside first and moved back when the copy cannot take its place.
std::optional<Error> swapIn(const std::string& staged, const std::string& destination)
{
    struct stat st {};
    // lstat sees a symbolic link itself, so even a dangling link counts as an item to be replaced.
    if (lstat(destination.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return failure("Cannot read", destination, errno);
        // RENAME_NOREPLACE makes the call fail if something has appeared at the destination since
        // the check above.
        if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
            return std::nullopt;
        // EINVAL and ENOSYS are taken to mean that the file system or kernel lacks this kind of
        // rename, and lead to the plain one. Other errors are final.
        if (errno != EINVAL && errno != ENOSYS)
            return failure("Cannot move the copy to", destination, errno);
        if (rename(staged.c_str(), destination.c_str()) != 0)
            return failure("Cannot move the copy to", destination, errno);
        return std::nullopt;
    }
    // After a successful exchange the staged name holds the old item, so that is the name to
    // remove. The fallback below changes it.
    std::string old = staged;
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return failure("Cannot replace", destination, errno);
        old = staged + "-old";
        if (rename(destination.c_str(), old.c_str()) != 0)
            return failure("Cannot move aside", destination, errno);
        if (rename(staged.c_str(), destination.c_str()) != 0) {
            // Saved first because the rename back can overwrite errno, and the caller should learn
            // why the copy could not move in.
            const int error = errno;
            if (rename(old.c_str(), destination.c_str()) != 0)
                log::error("cannot move %s back to %s", old.c_str(), destination.c_str());
            return failure("Cannot move the copy to", destination, error);
        }
    }
    // The new item is in place; what is left of the old one is hidden.
    if (auto error = removeItem(old))
        log::error("%s", error->message.c_str());
    // Success is returned even if the old item could not be removed, since the replacement itself
    // is done; the leftover is only logged.
    return std::nullopt;
}

} // namespace

std::optional<Error> removeItem(const std::string& path)
{
    std::error_code error;
    // remove_all removes a symbolic link itself and never follows the links
    // it meets inside a folder.
    std::filesystem::remove_all(path, error);
    if (error)
        return Error { "Cannot remove \"" + path + "\": " + error.message() };
    return std::nullopt;
}

std::optional<Error> FileCopier::copyFile(const std::string& from, const std::string& to)
{
    // O_NOFOLLOW makes the open fail if the last component is a symbolic link, even one put there
    // after copyContents() looked at it.
    Fd in = openFd(from.c_str(), O_RDONLY | O_NOFOLLOW);
    struct stat st {};
    if (!in || fstat(*in, &st) != 0)
        return failure("Cannot open", from, errno);
    // O_EXCL refuses an existing file, and mode 0600 keeps the unfinished copy private to its
    // owner.
    Fd out = openFd(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (!out)
        return failure("Cannot make", to, errno);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(*in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure("Cannot read", from, errno);
        if (n == 0)
            break;
        if (auto error = writeAll(*out, buffer, std::size_t(n), to))
            return error;
    }
    // Done after the last write, because writing can clear the set-user-ID and set-group-ID bits.
    // Unlike the mode given to open(), this one is not reduced by the umask.
    if (fchmod(*out, st.st_mode & 07777) != 0)
        return failure("Cannot set the permissions of", to, errno);
    return std::nullopt;
}

FileCopier& FileCopier::standard()
{
    static FileCopier copier;
    return copier;
}

std::optional<Error> replaceItem(const std::string& source, const std::string& destination, FileCopier& copier)
{
    struct stat st {};
    if (lstat(source.c_str(), &st) != 0)
        return failure("Cannot find", source, errno);
    if (!S_ISDIR(st.st_mode))
        return Error { "Cannot copy \"" + source + "\": it is not a folder" };
    auto staged = makeStagingFolder(destination);
    if (!staged)
        return failure("Cannot make a folder beside", destination, errno);
    // From here on the staging folder exists, so failures are kept in `error` instead of returned
    // at once, and the cleanup below sees them all.
    std::optional<Error> error = copyContents(source, *staged, copier);
    // mkdtemp() made the folder with mode 0700; the source's mode is set before the swap, so the
    // item appears with its final permissions.
    if (!error && chmod(staged->c_str(), st.st_mode & 07777) != 0)
        error = failure("Cannot set the permissions of", *staged, errno);
    if (!error)
        error = swapIn(*staged, destination);
    if (error) {
        // A failed cleanup is only logged, so the caller still gets the first error.
        if (auto left = removeItem(*staged))
            log::error("%s", left->message.c_str());
    }
    return error;
}

} // namespace platform::files
