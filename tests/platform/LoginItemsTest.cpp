/*
 * Tests programs that start at login, kept as autostart desktop entries, against idle bundles
 * built under the test environment's root. Enabling a bundle writes its entry and starts the
 * program; disabling removes the entry and stops it, so a test that enables one disables it again
 * and waits until it is gone. The programs run as separate processes, hence the polling with
 * waitUntil. The written entry is read back by a parser of the test's own, not by the code under
 * test.
 */
#include "platform/login/LoginItems.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/IdleBundle.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace platform::login;

using tests::isRunning;
using tests::killRunning;

// A bundle X.app whose executable is the idle test program.
std::string makeBundle(const std::string& name, const std::string& identifier)
{
    std::string root = tests::TestEnvironment::root() + "/" + name + ".app";
    (void)tests::makeIdleBundle(root, identifier, name);
    return root;
}

TEST(LoginItems, EnableWritesAutostartAndStartsDisableRemovesAndStops)
{
    const std::string id = "com.example.helper";
    std::string bundle = makeBundle("Helper Agent", id);
    std::string exe = fs::canonical(bundle + "/Contents/Linux/helper");
    EXPECT_FALSE(isEnabled(id));

    ASSERT_TRUE(enableBundleAt(bundle));
    std::string file = autostartFilePath(id);
    EXPECT_EQ(file, tests::TestEnvironment::root() + "/config/autostart/" + id + ".desktop");
    std::string text = tests::readTextFile(file);
    EXPECT_NE(text.find("Exec=\"" + exe + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=Helper Agent\n"), std::string::npos) << text;
    EXPECT_TRUE(isEnabled(id));
    EXPECT_TRUE(tests::waitUntil([&] { return isRunning(exe); })) << "enabling starts the program now";

    // Enabling again (by identifier, the bundle is known now) starts no second copy.
    ASSERT_TRUE(setEnabled(id, true));

    ASSERT_TRUE(setEnabled(id, false));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(isEnabled(id));
    EXPECT_TRUE(tests::waitUntil([&] { return !isRunning(exe); })) << "disabling stops the running program";
    EXPECT_TRUE(setEnabled(id, false)) << "disabling what is not enabled is no failure";
}

// The value of `key` in a desktop entry, read the way the desktop-entry
// format defines: string escapes first, then (for Exec) the quoting rules
// and the doubled '%'. Nothing when an escape is invalid at either level.
std::optional<std::string> entryValue(const std::string& text, const std::string& key, bool exec)
{
    // The leading newline makes the key match only at the start of a line; the 2 added below steps
    // over that newline and the = sign.
    const auto at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return std::nullopt;
    const auto start = at + key.size() + 2;
    const std::string raw = text.substr(start, text.find('\n', start) - start);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        if (++i == raw.size())
            return std::nullopt;
        // The two strings pair up by position: s gives a space, a backslash gives itself, and n, t
        // and r give their control characters.
        const std::string_view from = "s\\ntr", to = " \\\n\t\r";
        const auto k = from.find(raw[i]);
        if (k == std::string_view::npos)
            return std::nullopt;
        value += to[k];
    }
    if (!exec)
        return value;
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    std::string path;
    // The bounds leave out both quotes. Escapes are undone twice in all: a $ in the path stands in
    // the file as two backslashes and $, the first pass leaves one backslash, and this one drops
    // it.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            const char next = value[++i];
            if (std::string_view("\"`$\\").find(next) == std::string_view::npos)
                return std::nullopt;
            path += next;
        } else if (c == '"' || c == '`' || c == '$') {
            return std::nullopt; // must be escaped inside quotes
        } else if (c == '%') {
            // A lone % would start a field code in this format. At the very end, ++i lands on the
            // closing quote, still in range, and the value is refused.
            if (value[++i] != '%')
                return std::nullopt;
            path += '%';
        } else {
            path += c;
        }
    }
    return path;
}

TEST(LoginItems, AutostartEntryQuotesAnyPathAndName)
{
    const std::string id = "com.example.odd";
    // The name is also the folder's, so Exec has to carry the same quotes, $, backslash and % as
    // Name.
    std::string bundle = makeBundle("Odd $x \"q\" `c` \\ 100%", id);
    std::string exe = fs::canonical(bundle + "/Contents/Linux/helper");
    ASSERT_TRUE(enableBundleAt(bundle));
    std::string text = tests::readTextFile(autostartFilePath(id));
    EXPECT_EQ(entryValue(text, "Exec", true), exe) << text;
    EXPECT_EQ(entryValue(text, "Name", false), "Odd $x \"q\" `c` \\ 100%") << text;
    ASSERT_TRUE(setEnabled(id, false));
    EXPECT_TRUE(tests::waitUntil([&] { return !isRunning(exe); }));
}

// A program that blocks signals for its own use (as one that waits for
// SIGTERM on its run loop does) starts login items with none blocked, so
// that disabling can stop them.
TEST(LoginItems, StartedProgramBlocksNoSignalsOfTheStarter)
{
    const std::string id = "com.example.masked";
    std::string bundle = makeBundle("Masked", id);
    std::string exe = fs::canonical(bundle + "/Contents/Linux/helper");
    sigset_t term, previous;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // A child process inherits the signal mask through fork and exec, so unless the starter clears
    // it the helper would keep SIGTERM blocked.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &previous), 0);
    const bool enabled = enableBundleAt(bundle);
    // Restored before `enabled` is checked, since a failing ASSERT returns and would leave SIGTERM
    // blocked for later tests.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(enabled);
    ASSERT_TRUE(tests::waitUntil([&] { return isRunning(exe); }));
    ASSERT_TRUE(setEnabled(id, false));
    const bool stopped = tests::waitUntil([&] { return !isRunning(exe); });
    EXPECT_TRUE(stopped) << "SIGTERM reached the started program";
    // Keeps a program that did not stop from outliving the test.
    if (!stopped)
        killRunning(exe);
}

TEST(LoginItems, RefusesIdentifiersThatAreNoFileNameAndUnknownBundles)
{
    for (const char* id : { "", "../escape", "a/b", "line\nbreak" }) {
        EXPECT_EQ(autostartFilePath(id), "") << id;
        EXPECT_FALSE(setEnabled(id, true)) << id;
        EXPECT_FALSE(isEnabled(id)) << id;
    }
    EXPECT_FALSE(setEnabled("com.example.nowhere", true)) << "no bundle has that identifier";
    // Unlike those above, this identifier is a proper file name, so it is the unknown bundle that
    // makes the call fail, and no entry may be left behind.
    EXPECT_FALSE(fs::exists(autostartFilePath("com.example.nowhere")));
}

} // namespace
