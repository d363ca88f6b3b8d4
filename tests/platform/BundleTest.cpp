#include "platform/bundle/Bundle.h"

#include "platform/clock/Clock.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::Bundle;
using platform::Plist;
using platform::PlistDictionary;

// Makes X.plugin/Contents/{Info.plist, Resources/, Linux/} under the test root.
std::string makeBundle(const std::string& name, const std::string& identifier, const std::string& executable)
{
    const std::string root = tests::TestEnvironment::root() + "/bundles/" + name;
    fs::create_directories(root + "/Contents/Resources");
    fs::create_directories(root + "/Contents/Linux");
    PlistDictionary info;
    info.set("CFBundleIdentifier", Plist::string(identifier));
    info.set("CFBundleExecutable", Plist::string(executable));
    info.set("CFBundleVersion", Plist::string("1.2"));
    EXPECT_TRUE(platform::plist::writeFileAtomic(root + "/Contents/Info.plist", Plist(std::move(info))));
    std::ofstream(root + "/Contents/Resources/VYR78k.png") << "png";
    return root;
}

TEST(Bundle, OpenFindByIdentifierAndResources)
{
    const std::string root = makeBundle("Driver.plugin", "com.example.driver", "driver.so");
    std::ofstream(root + "/Contents/Linux/driver.so") << "so";

    Bundle* bundle = Bundle::open(root);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(Bundle::open(root + "/"), bundle) << "the same folder opens as the same bundle";
    EXPECT_EQ(Bundle::forIdentifier("com.example.driver"), bundle);
    EXPECT_EQ(Bundle::forIdentifier("com.example.other"), nullptr);
    EXPECT_EQ(bundle->identifier(), "com.example.driver");
    EXPECT_EQ(*bundle->infoValue("CFBundleVersion")->asString(), "1.2");

    EXPECT_EQ(bundle->resourcePath("VYR78k", "png"), bundle->path() + "/Contents/Resources/VYR78k.png");
    EXPECT_EQ(bundle->resourcePath("VYR78k", "tiff"), std::nullopt);
    EXPECT_EQ(bundle->resourcePath("../Info", "plist"), std::nullopt) << "a resource name may not leave the folder";
    EXPECT_EQ(bundle->executablePath(), bundle->path() + "/Contents/Linux/driver.so");

    EXPECT_EQ(Bundle::open(tests::TestEnvironment::root()), nullptr) << "a folder without Info.plist is no bundle";
}

TEST(Bundle, ExecutableMustExistAndStayInside)
{
    EXPECT_EQ(Bundle::open(makeBundle("Missing.app", "com.example.missing", "absent"))->executablePath(), std::nullopt);
    EXPECT_EQ(Bundle::open(makeBundle("Escape.app", "com.example.escape", "../Info.plist"))->executablePath(), std::nullopt);
}

TEST(Bundle, ContainingAddressFindsTheBundleOfASharedObject)
{
    // A copy of the platform library inside a bundle stands in for a plug-in.
    const std::string root = makeBundle("Copy.plugin", "com.example.copy", "libcopy.so");
    const std::string library = root + "/Contents/Linux/libcopy.so";
    Dl_info loaded {};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&platform::absoluteTime), &loaded), 0);
    fs::copy_file(loaded.dli_fname, library, fs::copy_options::overwrite_existing);
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const void* symbol = dlsym(handle, "_ZN8platform12absoluteTimeEv");
    ASSERT_NE(symbol, nullptr);

    Bundle* bundle = Bundle::containingAddress(symbol);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->identifier(), "com.example.copy");
    EXPECT_EQ(Bundle::forIdentifier("com.example.copy"), bundle);

    // The test program itself lies in no bundle.
    EXPECT_EQ(Bundle::containingAddress(reinterpret_cast<const void*>(&makeBundle)), nullptr);
    dlclose(handle);
}

} // namespace
