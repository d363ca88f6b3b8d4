/*
 * Starts a program with pipes on its standard input and output and follows it to its end. Output
 * is read only while a caller waits for a line: waitForLine goes through stored lines from a
 * cursor, and readSome polls the pipe and splits new bytes into further lines. waitForExit reaps
 * the process and keeps its status, which terminate checks so that a reaped pid is not signalled.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tests {

namespace {

using Clock = std::chrono::steady_clock;

double secondsLeft(Clock::time_point deadline)
{
    return std::chrono::duration<double>(deadline - Clock::now()).count();
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> environment)
{
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other programs the test starts. A stray copy of the
    // input's write end would stop this program from seeing end of input after closeInput.
    if (pipe2(in, O_CLOEXEC) != 0)
        return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (auto& add : environment) {
        // The '=' is part of the compared name, so "PATH=/x" replaces an inherited "PATH=" entry
        // but leaves "PATHS=" alone.
        std::string name = add.substr(0, add.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(add);
    }
    // These pointers lead into argv and env, so neither may change before execve. They are built
    // before the fork so that the child need not allocate memory.
    std::vector<char*> args, envp;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test that crashes takes its programs with it, so none is left
        // running with the test's descriptors.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; the changed parent
        // pid reveals that case.
        if (getppid() != parent)
            _exit(127);
        // The duplicates on 0 and 1 do not inherit close-on-exec, so they survive execve while the
        // originals close.
        dup2(in[0], 0);
        dup2(out[1], 1);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent must drop the child's ends: with out[1] still open here, reading would never
    // reach end of output.
    close(in[0]);
    close(out[1]);
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
}

ChildProcess::~ChildProcess()
{
    terminate();
    if (stdinFd_ >= 0)
        close(stdinFd_);
    if (stdoutFd_ >= 0)
        close(stdoutFd_);
}

bool ChildProcess::readSome(double seconds)
{
    if (stdoutFd_ < 0)
        return false;
    pollfd p { stdoutFd_, POLLIN, 0 };
    // The added millisecond keeps a small remainder, such as 0.0004 s, from becoming a zero
    // timeout and a busy loop. A timeout returns true, since more output may still come.
    int r = poll(&p, 1, static_cast<int>(seconds * 1000) + 1);
    if (r <= 0)
        return r == 0;
    char buffer[4096];
    ssize_t n = read(stdoutFd_, buffer, sizeof buffer);
    if (n <= 0) {
        close(stdoutFd_);
        stdoutFd_ = -1;
        // Output that ends without a newline still counts as a line.
        if (!partial_.empty())
            lines_.push_back(std::move(partial_));
        partial_.clear();
        return false;
    }
    partial_.append(buffer, static_cast<std::size_t>(n));
    // With "ab" held over and "c\nde\nf" read, this stores "abc" and "de" and keeps "f" for the
    // next read.
    std::size_t start = 0;
    for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1)
        lines_.push_back(partial_.substr(start, nl - start));
    partial_.erase(0, start);
    return true;
}

std::optional<std::string> ChildProcess::waitForLine(const std::function<bool(const std::string&)>& match,
                                                     double seconds)
{
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        while (nextLine_ < lines_.size()) {
            const std::string& line = lines_[nextLine_++];
            if (match(line))
                return line;
        }
        double left = secondsLeft(deadline);
        if (left <= 0 || !readSome(left)) {
            // The failed read may just have stored an unterminated last line, so that line is
            // matched before giving up.
            if (nextLine_ < lines_.size())
                continue;
            return std::nullopt;
        }
    }
}

std::optional<std::string> ChildProcess::waitForPrefix(const std::string& prefix, double seconds)
{
    return waitForLine([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, seconds);
}

bool ChildProcess::writeInput(const std::string& text)
{
    if (stdinFd_ < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from what was accepted;
        // after a failure, some of it may already have been delivered.
        ssize_t n = write(stdinFd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void ChildProcess::closeInput()
{
    if (stdinFd_ >= 0)
        close(stdinFd_);
    stdinFd_ = -1;
}

std::optional<int> ChildProcess::waitForExit(double seconds)
{
    // A process can be reaped only once, so later calls answer from the stored status.
    if (status_ || pid_ <= 0)
        return status_;
    bool exited = waitUntil(
        [&] {
            int st = 0;
            if (waitpid(pid_, &st, WNOHANG) != pid_)
                return false;
            // Exit code 3 gives 3, and death by SIGKILL, signal 9, gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return true;
        },
        seconds);
    return exited ? status_ : std::nullopt;
}

void ChildProcess::terminate()
{
    if (pid_ <= 0 || status_)
        return;
    kill(pid_, SIGTERM);
    if (!waitForExit(5.0)) {
        kill(pid_, SIGKILL);
        // Waiting again after SIGKILL reaps the process, which would otherwise remain as a zombie.
        waitForExit(5.0);
    }
}

std::size_t ChildProcess::residentBytes() const
{
    std::istringstream status(readTextFile("/proc/" + std::to_string(pid_) + "/status"));
    // A status text that is empty or has no VmRSS line falls through to 0. For "1234 kB", stoull
    // skips the leading blanks and stops at the unit, giving 1263616 bytes.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::size_t(std::stoull(line.substr(6))) * 1024; // "VmRSS:   1234 kB"
    return 0;
}

std::string readTextFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace tests
