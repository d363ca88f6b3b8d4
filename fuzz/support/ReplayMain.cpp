// main() of a fuzz target in the normal build: replays inputs through the
// target's LLVMFuzzerTestOneInput, so that ctest keeps every target
// compiling and its corpus passing without libFuzzer.
//
//   fuzz-plist [-damage=N] [-dict=FILE] PATH...
//
// Each PATH is a file or a folder of files (taken in name order). With
// -damage=N every file is also replayed as N damaged copies, made by a
// generator of fixed seed: bytes overwritten, entries of the dictionary
// (libFuzzer's format) or single bytes inserted, runs erased, the tail cut.
// When a damaged copy breaks a rule or crashes, it is saved in the current
// folder and its name printed, so that the failure replays alone.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present when a sanitizer runtime is linked in (VYR7K_SANITIZE).
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using Bytes = std::vector<std::uint8_t>;

// The damaged copy under way, for the crash handlers: written with write(2)
// only, so that it is safe from a signal handler.
struct DamagedInput {
    const Bytes* bytes = nullptr;
    char savePath[256] = {};
};
DamagedInput gDamaged;

void saveDamagedInput()
{
    if (!gDamaged.bytes)
        return;
    const int fd = ::open(gDamaged.savePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    std::size_t written = 0;
    while (written < gDamaged.bytes->size()) {
        const ssize_t n = ::write(fd, gDamaged.bytes->data() + written, gDamaged.bytes->size() - written);
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    ::close(fd);
    static const char kSaved[] = "replay: the damaged input is saved as ";
    (void)!::write(STDERR_FILENO, kSaved, sizeof kSaved - 1);
    (void)!::write(STDERR_FILENO, gDamaged.savePath, std::strlen(gDamaged.savePath));
    (void)!::write(STDERR_FILENO, "\n", 1);
    gDamaged.bytes = nullptr;
}

void onFatalSignal(int signal)
{
    saveDamagedInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installCrashHandlers()
{
    for (const int signal : { SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL })
        std::signal(signal, onFatalSignal);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(saveDamagedInput);
}

std::optional<Bytes> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One entry of a libFuzzer dictionary line: name="value" or "value", with
// \\, \" and \xHH escapes; nothing for blank lines, comments and bad lines.
std::optional<Bytes> dictionaryEntry(std::string_view line)
{
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (line.empty() || line.front() == '#' || open == std::string_view::npos || close <= open)
        return std::nullopt;
    Bytes entry;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 >= close) {
            entry.push_back(std::uint8_t(line[i]));
        } else if (line[i + 1] == 'x' && i + 3 < close) {
            entry.push_back(std::uint8_t(std::stoi(std::string(line.substr(i + 2, 2)), nullptr, 16)));
            i += 3;
        } else {
            entry.push_back(std::uint8_t(line[++i]));
        }
    }
    return entry;
}

std::vector<Bytes> readDictionary(const std::string& path)
{
    std::vector<Bytes> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (auto entry = dictionaryEntry(line))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

class Damager {
public:
    explicit Damager(const std::vector<Bytes>& dictionary) : dictionary_(dictionary) {}

    // One to four edits of `original`.
    Bytes damage(const Bytes& original)
    {
        Bytes damaged = original;
        for (int edits = 1 + int(random_() % 4); edits > 0; --edits) {
            const std::size_t at = random_() % (damaged.size() + 1);
            switch (random_() % 4) {
            case 0:
                if (at < damaged.size())
                    damaged[at] = std::uint8_t(random_());
                break;
            case 1: insert(damaged, at); break;
            case 2: damaged.erase(damaged.begin() + at, damaged.begin() + std::min(damaged.size(), at + random_() % 16)); break;
            default: damaged.resize(at); break;
            }
        }
        return damaged;
    }

private:
    void insert(Bytes& damaged, std::size_t at)
    {
        if (dictionary_.empty()) {
            damaged.insert(damaged.begin() + at, std::uint8_t(random_()));
            return;
        }
        const Bytes& entry = dictionary_[random_() % dictionary_.size()];
        damaged.insert(damaged.begin() + at, entry.begin(), entry.end());
    }

    const std::vector<Bytes>& dictionary_;
    std::mt19937 random_ { 7 };
};

std::vector<std::filesystem::path> inputFiles(const std::filesystem::path& path)
{
    if (!std::filesystem::is_directory(path))
        return { path };
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void run(const Bytes& input)
{
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    installCrashHandlers();
    long rounds = 0;
    std::vector<Bytes> dictionary;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("-damage="))
            rounds = std::stol(std::string(arg.substr(8)));
        else if (arg.starts_with("-dict="))
            dictionary = readDictionary(std::string(arg.substr(6)));
        else
            for (auto& file : inputFiles(arg))
                files.push_back(std::move(file));
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [-damage=N] [-dict=FILE] PATH...\n", argv[0]);
        return 2;
    }
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    Damager damager(dictionary);
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto input = readFile(files[f]);
        if (!input) {
            std::fprintf(stderr, "replay: cannot read %s\n", files[f].c_str());
            return 1;
        }
        std::fprintf(stderr, "replay: %s\n", files[f].c_str());
        run(*input);
        for (long round = 0; round < rounds; ++round) {
            const Bytes damaged = damager.damage(*input);
            std::snprintf(gDamaged.savePath, sizeof gDamaged.savePath, "%s-damaged-%zu-%ld", program.c_str(), f,
                          round);
            gDamaged.bytes = &damaged;
            run(damaged);
            gDamaged.bytes = nullptr;
        }
    }
    std::fprintf(stderr, "replay: %zu inputs, %ld damaged copies of each\n", files.size(), rounds);
    return 0;
}
