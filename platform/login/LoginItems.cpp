/*
 * Switches a login item by writing or removing its autostart file, then starting the program or
 * sending it SIGTERM. Enabling records the executable's canonical path in the file under a key of
 * its own, and disabling reads that path back before it unlinks the file, so the program can be
 * stopped even when its bundle is no longer found. Running processes are matched by comparing path
 * strings, which is why paths go through canonical() first.
 */
#include "platform/login/LoginItems.h"

#include "platform/base/AtomicFile.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/Paths.h"
#include "platform/log/Log.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/process/ProcessList.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::login {

namespace {

constexpr std::string_view kExecutableKey = "X-VYR7k-Executable";

std::optional<std::string> canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

// The bundle that holds the running program (X.app/Contents/Linux/prog).
std::optional<std::string> ownBundlePath()
{
    auto exe = canonical("/proc/self/exe");
    if (!exe)
        return std::nullopt;
    // The last match wins when the path holds this folder twice. For example,
    // /opt/X.app/Contents/Linux/prog gives /opt/X.app.
    auto at = exe->rfind("/Contents/Linux/");
    if (at == std::string::npos)
        return std::nullopt;
    return exe->substr(0, at);
}

// Returns a pointer this code never frees, or null when neither place has the bundle. The scan
// opens .app folders one by one and stops at the first whose own identifier matches, whatever the
// folder is called.
Bundle* findBundle(std::string_view identifier)
{
    if (Bundle* b = Bundle::forIdentifier(identifier))
        return b;
    auto own = ownBundlePath();
    if (!own)
        return nullptr;
    std::string folder = *own + "/Contents/Library/LoginItems";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return nullptr;
    Bundle* found = nullptr;
    while (dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        if (!name.ends_with(".app"))
            continue;
        Bundle* b = Bundle::open(folder + "/" + e->d_name);
        if (b && b->identifier() == identifier) {
            found = b;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The executable recorded in an autostart file we wrote.
std::optional<std::string> recordedExecutable(const std::string& file)
{
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) {
        // The '=' must follow at once, so a longer key that begins with the same text is passed
        // over; the size test keeps that index within the line.
        if (line.starts_with(kExecutableKey) && line.size() > kExecutableKey.size() && line[kExecutableKey.size()] == '=')
            return line.substr(kExecutableKey.size() + 1);
    }
    return std::nullopt;
}

// Processes of this user running `executable` (as the program itself or as
// the program named first on its command line).
std::vector<pid_t> processesRunning(const std::string& executable)
{
    std::vector<pid_t> found;
    for (const process::ProcessInfo& p : process::ownProcesses()) {
        if (p.executable == executable || p.firstArgument == executable)
            found.push_back(p.pid);
    }
    return found;
}

// Starts the program detached from this process (its own session, no
// terminal, standard streams on /dev/null, no signal blocked or ignored:
// a mask survives exec, and a blocked SIGTERM would keep disable() from
// stopping the program) and reaps the go-between, so no zombie is left.
bool startDetached(const std::string& executable)
{
    // Built before fork(), since the child of a process with several threads must not allocate
    // memory.
    std::vector<char> path(executable.begin(), executable.end());
    path.push_back('\0');
    char* argv[] = { path.data(), nullptr };
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        // The session leader leaves and its child goes on: not being a leader, it cannot gain a
        // controlling terminal by opening one.
        if (fork() != 0)
            _exit(0);
        for (int signal = 1; signal < NSIG; ++signal)
            std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv);
        // _exit() skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // True says only that the first fork worked; a failure in the second fork or in execv() does
    // not reach the caller.
    return true;
}

bool enableBundle(Bundle& bundle)
{
    const std::string id = bundle.identifier();
    const std::string file = autostartFilePath(id);
    auto executable = bundle.executablePath();
    if (file.empty() || !executable || access(executable->c_str(), X_OK) != 0 || desktop::hasControlCharacters(*executable))
        return false;
    auto exe = canonical(*executable);
    if (!exe || !paths::makeFolders(paths::autostartFolder(), 0700))
        return false;
    const PlistDictionary& info = bundle.infoDictionary();
    const std::string* name = info.string("CFBundleName");
    // id is fit to stand in for the name: autostartFilePath() has already refused identifiers with
    // control characters.
    std::string shownName = name && !desktop::hasControlCharacters(*name) ? *name : id;
    auto text = desktop::DesktopEntry::applicationText(shownName, *exe,
                             { { "X-GNOME-Autostart-enabled", "true" },
                               { "X-VYR7k-BundleIdentifier", id },
                               { std::string(kExecutableKey), *exe } });
    if (!text || !platform::writeFileAtomic(file, *text)) {
        log::error("login item %s: cannot write %s", id.c_str(), file.c_str());
        return false;
    }
    // A program already running is left alone and counts as success. The file is in place by now
    // and stays even if the start fails.
    if (processesRunning(*exe).empty())
        return startDetached(*exe);
    return true;
}

bool disable(std::string_view identifier)
{
    const std::string file = autostartFilePath(identifier);
    if (file.empty())
        return false;
    // Read before the unlink below, which destroys the record. The bundle is searched only when
    // the file names no executable.
    std::optional<std::string> executable = recordedExecutable(file);
    if (!executable) {
        if (Bundle* b = findBundle(identifier)) {
            if (auto path = b->executablePath())
                executable = canonical(*path);
        }
    }
    // A missing file is no failure, so disabling twice succeeds and still stops a running program;
    // another error returns before a process is signalled.
    if (unlink(file.c_str()) != 0 && errno != ENOENT)
        return false;
    if (executable) {
        for (pid_t pid : processesRunning(*executable))
            kill(pid, SIGTERM);
    }
    return true;
}

} // namespace

std::string autostartFilePath(std::string_view bundleIdentifier)
{
    if (bundleIdentifier.empty() || desktop::hasControlCharacters(bundleIdentifier))
        return {};
    return paths::childPath(paths::autostartFolder(), std::string(bundleIdentifier) + ".desktop");
}

bool setEnabled(std::string_view bundleIdentifier, bool enabled)
{
    if (!enabled)
        return disable(bundleIdentifier);
    if (autostartFilePath(bundleIdentifier).empty())
        return false;
    Bundle* bundle = findBundle(bundleIdentifier);
    return bundle && enableBundle(*bundle);
}

bool enableBundleAt(const std::string& bundlePath)
{
    Bundle* bundle = Bundle::open(bundlePath);
    return bundle && enableBundle(*bundle);
}

bool isEnabled(std::string_view bundleIdentifier)
{
    const std::string file = autostartFilePath(bundleIdentifier);
    struct stat st {};
    if (file.empty() || lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::string text = readFile(file);
    // The leading newline ties each key to the start of a line, so X-Hidden=true does not match.
    // An autostart file may stay in place and still be switched off by either line.
    return text.find("\nHidden=true") == std::string::npos
        && text.find("\nX-GNOME-Autostart-enabled=false") == std::string::npos;
}

} // namespace platform::login
