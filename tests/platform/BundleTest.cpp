/*
 * Checks how bundle folders are opened, searched and localised, using real folders written to disk
 * below the test root. makeBundle lays down a small bundle and writeStrings adds string tables to
 * one; the tests then ask Bundle about the folder and compare its answers with what was written.
 * Lookups by identifier run against bundles that an earlier call has already opened, so the order
 * of calls within a test matters. The language tests steer the choice through environment
 * variables, which LocaleVariables puts back when it goes out of scope.
 */
#include "platform/bundle/Bundle.h"

#include "platform/plist/PlistIO.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using platform::Bundle;
using platform::Plist;
using platform::PlistDictionary;

// Makes X.plugin/Contents/{Info.plist, Resources/, Linux/} under the test root.
std::string makeBundle(const std::string& name, const std::string& identifier, const std::string& executable)
{
    // The executable is only named in Info.plist, not created, so a test that needs the file must
    // write it into Contents/Linux itself.
    const std::string root = tests::TestEnvironment::root() + "/bundles/" + name;
    fs::create_directories(root + "/Contents/Resources");
    fs::create_directories(root + "/Contents/Linux");
    PlistDictionary info;
    info.set("CFBundleIdentifier", Plist::string(identifier));
    info.set("CFBundleExecutable", Plist::string(executable));
    info.set("CFBundleVersion", Plist::string("1.2"));
    // EXPECT_TRUE rather than ASSERT_TRUE, because the ASSERT macros return without a value and
    // this function returns a string.
    EXPECT_TRUE(platform::plist::writeFileAtomic(root + "/Contents/Info.plist", Plist(std::move(info))));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test looks at it.
    std::ofstream(root + "/Contents/Resources/VYR78k.png") << "png";
    return root;
}

TEST(Bundle, OpenFindByIdentifierAndResources)
{
    const std::string root = makeBundle("Driver.plugin", "com.example.driver", "driver.so");
    std::ofstream(root + "/Contents/Linux/driver.so") << "so";

    Bundle* bundle = Bundle::open(root);
    ASSERT_NE(bundle, nullptr);
    // Compares pointers: a trailing slash must lead to the one existing object, not to a second
    // bundle for the same folder.
    EXPECT_EQ(Bundle::open(root + "/"), bundle) << "the same folder opens as the same bundle";
    EXPECT_EQ(Bundle::forIdentifier("com.example.driver"), bundle);
    EXPECT_EQ(Bundle::forIdentifier("com.example.other"), nullptr);
    EXPECT_EQ(bundle->identifier(), "com.example.driver");
    EXPECT_EQ(*bundle->infoValue("CFBundleVersion")->asString(), "1.2");

    // The expected path starts from bundle->path(), not from root, so the check does not depend on
    // both spelling the folder the same way.
    EXPECT_EQ(bundle->resourcePath("VYR78k", "png"), bundle->path() + "/Contents/Resources/VYR78k.png");
    EXPECT_EQ(bundle->resourcePath("VYR78k", "tiff"), std::nullopt);
    // From Contents/Resources this name leads to Contents/Info.plist, which does exist, so an
    // empty result cannot be put down to a missing file.
    EXPECT_EQ(bundle->resourcePath("../Info", "plist"), std::nullopt) << "a resource name may not leave the folder";
    EXPECT_EQ(bundle->executablePath(), bundle->path() + "/Contents/Linux/driver.so");

    EXPECT_EQ(Bundle::open(tests::TestEnvironment::root()), nullptr) << "a folder without Info.plist is no bundle";
}

TEST(Bundle, ExecutableMustExistAndStayInside)
{
    // A missing executable does not stop the bundle from opening; only executablePath() comes back
    // empty.
    EXPECT_EQ(Bundle::open(makeBundle("Missing.app", "com.example.missing", "absent"))->executablePath(), std::nullopt);
    // From Contents/Linux this leads to Contents/Info.plist, an existing file, so the refusal
    // comes from leaving the folder.
    EXPECT_EQ(Bundle::open(makeBundle("Escape.app", "com.example.escape", "../Info.plist"))->executablePath(), std::nullopt);
}

TEST(Bundle, ContainingAddressFindsTheBundleOfASharedObject)
{
    // A copy of the probe library inside a bundle stands in for a plug-in.
    const std::string root = makeBundle("Copy.plugin", "com.example.copy", "libcopy.so");
    const std::string library = root + "/Contents/Linux/libcopy.so";
    // Overwriting lets the test run again over a folder kept from an earlier run.
    fs::copy_file(tests::buildDir() + "/lib/libvyr7k-test-probe.so", library, fs::copy_options::overwrite_existing);
    // RTLD_NOW resolves the symbols during the load, so an unresolved one fails here and not in
    // the middle of the test.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const void* symbol = dlsym(handle, "vyr7kProbe");
    ASSERT_NE(symbol, nullptr);

    // The test never calls Bundle::open for this folder: the lookup by address opens the bundle
    // itself, after which forIdentifier knows it too.
    Bundle* bundle = Bundle::containingAddress(symbol);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->identifier(), "com.example.copy");
    EXPECT_EQ(Bundle::forIdentifier("com.example.copy"), bundle);

    // The test program itself lies in no bundle.
    EXPECT_EQ(Bundle::containingAddress(reinterpret_cast<const void*>(&makeBundle)), nullptr);
    // Closed last, because symbol points into the mapped library.
    dlclose(handle);
}

TEST(Bundle, EnclosingFileFindsTheNearestBundleOfTheIdentifier)
{
    // An editor bundle with a helper bundle inside, and a link to the
    // helper's program from outside both.
    const std::string outer = makeBundle("Editor.app", "com.example.editor", "editor");
    const std::string inner = outer + "/Contents/Helpers/Helper.app";
    // The rename below needs the Helpers folder to exist already; makeBundle can only build
    // directly under the bundles folder, so the helper is built there and moved in.
    fs::create_directories(fs::path(inner).parent_path());
    fs::rename(makeBundle("Helper.app", "com.example.helper", "helper"), inner);
    const std::string program = inner + "/Contents/Linux/helper";
    std::ofstream(program) << "program";
    const std::string link = tests::TestEnvironment::root() + "/helper-link";
    fs::create_symlink(program, link);

    struct Case {
        std::string file;
        const char* identifier;
        bool found;
    };
    const Case cases[] = {
        { program, "com.example.helper", true },
        { program, "com.example.editor", true },  // further up
        { link, "com.example.helper", true },     // through the link
        { program, "com.example.other", false },
        { tests::TestEnvironment::root() + "/absent", "com.example.helper", false },
    };
    for (const Case& c : cases) {
        // The search goes upwards past bundles with another identifier: for the editor it starts
        // in Helper.app, passes it and ends at Editor.app.
        Bundle* bundle = Bundle::enclosingFile(c.file, c.identifier);
        if (!c.found) {
            EXPECT_EQ(bundle, nullptr) << c.file << " " << c.identifier;
            continue;
        }
        ASSERT_NE(bundle, nullptr) << c.file << " " << c.identifier;
        EXPECT_EQ(bundle->identifier(), c.identifier);
    }
    EXPECT_EQ(Bundle::ofRunningProgram("com.example.helper"), nullptr) << "the test program lies in no bundle";
}

// Sets the locale variables for one test and restores them after.
class LocaleVariables {
public:
    explicit LocaleVariables(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // Each old value is copied into a string before unsetenv, since the pointer from getenv
        // need not survive a change of the environment. An empty optional marks a variable that
        // was unset, as distinct from one set to an empty text.
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : values)
            setenv(name, value, 1);
    }
    ~LocaleVariables()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    // Only these names are saved and restored, so the constructor may be given no others.
    static constexpr const char* kNames[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

void writeStrings(const std::string& bundle, const std::string& language, const std::string& table,
                  const std::string& key, const std::string& text)
{
    const std::string folder = bundle + "/Contents/Resources/" + language + ".lproj";
    fs::create_directories(folder);
    PlistDictionary strings;
    strings.set(key, Plist::string(text));
    strings.set("Count", Plist::integer(3));
    // A failure returns from this helper only; the calling test goes on.
    ASSERT_TRUE(platform::plist::writeFileAtomic(folder + "/" + table + ".plist", Plist(std::move(strings))));
}

TEST(Bundle, PreferredLanguagesFollowTheLocaleVariables)
{
    // Languages gather from the variables in order, without territory, encoding or modifier, and
    // English closes the list once. In the third case LANGUAGE gives fr, pt and de with the empty
    // part dropped, C adds nothing, and sv_SE@euro adds sv before en. A value such as ../x adds
    // nothing either.
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> variables;
        std::vector<std::string> languages;
    } const cases[] = {
        { {}, { "en" } },
        { { { "LANG", "de_DE.UTF-8" } }, { "de", "en" } },
        { { { "LANGUAGE", "fr_CA:pt::de" }, { "LC_ALL", "C" }, { "LANG", "sv_SE@euro" } }, { "fr", "pt", "de", "sv", "en" } },
        { { { "LC_MESSAGES", "ja.eucJP" }, { "LANG", "POSIX" } }, { "ja", "en" } },
        { { { "LANG", "en_GB" }, { "LC_ALL", "../x" } }, { "en" } },
    };
    for (const auto& c : cases) {
        LocaleVariables locale(c.variables);
        EXPECT_EQ(Bundle::preferredLanguages(), c.languages);
    }
}

TEST(Bundle, LocalizedStringsComeFromTheFirstLanguageWithTheTable)
{
    // Each text is its own language code, so a result shows which table it came from. French has
    // only the table Other.
    const std::string root = makeBundle("Strings.app", "com.example.strings", "strings");
    writeStrings(root, "en", "Localizable", "QNLLanguage", "en");
    writeStrings(root, "de", "Localizable", "QNLLanguage", "de");
    writeStrings(root, "fr", "Other", "QNLLanguage", "fr");
    Bundle* bundle = Bundle::open(root);
    ASSERT_NE(bundle, nullptr);

    // An empty table name means Localizable. For fr_FR the order is fr, then en; fr lacks that
    // table, so the English text is returned.
    struct Case {
        const char* lang;
        const char* table;
        const char* key;
        std::string expected;
    } const cases[] = {
        { "de_AT.UTF-8", "", "QNLLanguage", "de" },
        { "de_AT.UTF-8", "Localizable", "QNLLanguage", "de" },
        { "fr_FR", "", "QNLLanguage", "en" },        // fr has no Localizable table
        { "fr_FR", "Other", "QNLLanguage", "fr" },
        { "it_IT", "", "QNLLanguage", "en" },
        { "de_DE", "", "Missing", "fallback" },      // a key the table lacks
        { "de_DE", "", "Count", "fallback" },        // not a string
        { "de_DE", "Absent", "QNLLanguage", "fallback" },
        { "de_DE", "../../Info", "QNLLanguage", "fallback" },
    };
    for (const auto& c : cases) {
        // The bundle was opened once, before the loop, so the language must be worked out at each
        // call and not kept from opening.
        LocaleVariables locale({ { "LANG", c.lang } });
        EXPECT_EQ(bundle->localizedString(c.key, c.table, "fallback"), c.expected)
            << c.lang << " " << c.table << " " << c.key;
    }
}

} // namespace
