#include "platform/login/LoginItems.h"

#include "platform/base/AtomicFile.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/Paths.h"
#include "platform/log/Log.h"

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

constexpr std::string_view kExecutableKey = "X-VYR7k-Executable=";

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
    auto at = exe->rfind("/Contents/Linux/");
    if (at == std::string::npos)
        return std::nullopt;
    return exe->substr(0, at);
}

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

// A value of string type in a desktop entry: a backslash is written as two.
// (Control characters are refused before a value gets here.)
std::string entryString(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// An Exec value: the path as one quoted argument ('"', '`', '$' and '\'
// take a backslash inside the quotes, '%' is doubled for field codes), then
// written as a string value, which doubles every backslash again.
std::string execValue(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return entryString(quoted + "\"");
}

bool hasControlCharacters(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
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
        if (line.starts_with(kExecutableKey))
            return line.substr(kExecutableKey.size());
    }
    return std::nullopt;
}

std::vector<std::string> commandLineOf(const std::string& procDir)
{
    std::string raw = readFile(procDir + "/cmdline");
    std::vector<std::string> args;
    for (std::size_t start = 0; start < raw.size();) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        args.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

// Processes of this user running `executable` (as the program itself or as
// the program named first on its command line).
std::vector<pid_t> processesRunning(const std::string& executable)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    const uid_t me = getuid();
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == getpid())
            continue;
        std::string dir = std::string("/proc/") + e->d_name;
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0 || st.st_uid != me)
            continue;
        auto exe = canonical(dir + "/exe");
        auto args = commandLineOf(dir);
        if ((exe && *exe == executable) || (!args.empty() && args[0] == executable))
            found.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return found;
}

// Starts the program detached from this process (its own session, no
// terminal, standard streams on /dev/null, no signal blocked or ignored:
// a mask survives exec, and a blocked SIGTERM would keep disable() from
// stopping the program) and reaps the go-between, so no zombie is left.
bool startDetached(const std::string& executable)
{
    std::vector<char> path(executable.begin(), executable.end());
    path.push_back('\0');
    char* argv[] = { path.data(), nullptr };
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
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
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

bool enableBundle(Bundle& bundle)
{
    const std::string id = bundle.identifier();
    const std::string file = autostartFilePath(id);
    auto executable = bundle.executablePath();
    if (file.empty() || !executable || access(executable->c_str(), X_OK) != 0 || hasControlCharacters(*executable))
        return false;
    auto exe = canonical(*executable);
    if (!exe || !paths::makeFolders(paths::autostartFolder(), 0700))
        return false;
    const PlistDictionary& info = bundle.infoDictionary();
    const std::string* name = info.string("CFBundleName");
    std::string shownName = name && !hasControlCharacters(*name) ? *name : id;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + entryString(shownName) + "\nExec=" + execValue(*exe)
        + "\nX-GNOME-Autostart-enabled=true\nX-VYR7k-BundleIdentifier=" + id + "\n" + std::string(kExecutableKey)
        + *exe + "\n";
    if (!platform::writeFileAtomic(file, text)) {
        log::error("login item %s: cannot write %s", id.c_str(), file.c_str());
        return false;
    }
    if (processesRunning(*exe).empty())
        return startDetached(*exe);
    return true;
}

bool disable(std::string_view identifier)
{
    const std::string file = autostartFilePath(identifier);
    if (file.empty())
        return false;
    std::optional<std::string> executable = recordedExecutable(file);
    if (!executable) {
        if (Bundle* b = findBundle(identifier)) {
            if (auto path = b->executablePath())
                executable = canonical(*path);
        }
    }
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
    if (bundleIdentifier.empty() || hasControlCharacters(bundleIdentifier))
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
    return text.find("\nHidden=true") == std::string::npos
        && text.find("\nX-GNOME-Autostart-enabled=false") == std::string::npos;
}

} // namespace platform::login
