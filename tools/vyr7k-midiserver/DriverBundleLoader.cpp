/*
 * Turns a folder of driver bundles into driver objects: bundle names are collected and sorted,
 * each property list yields its factory function names, then the shared object is loaded and those
 * functions are called. A single ScanResult passes through the whole scan and gathers both drivers
 * and reasons, so a bundle that fails does not stop the ones after it.
 */
#include "DriverBundleLoader.h"

#include "platform/bundle/Bundle.h"
#include "platform/midi/MidiTypes.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>

namespace midiserver {

namespace {

using namespace platform;
using namespace platform::midi;

std::vector<std::string> bundlesIn(const std::string& folder)
{
    // The error code makes a folder that cannot be opened an empty list instead of an exception.
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // ".plugin" is 7 characters, so a folder named just that is passed over.
        if (name.size() > 7 && name.ends_with(".plugin") && entry.is_directory(ec))
            names.push_back(name);
    }
    // Directory iteration has no fixed order; sorting keeps the order of the drivers the same from
    // scan to scan.
    std::sort(names.begin(), names.end());
    return names;
}

// The function names of the bundle's MIDI driver factories.
std::vector<std::string> driverFactoryFunctions(const Bundle& bundle, std::string& why)
{
    const PlistDictionary& info = bundle.infoDictionary();
    const PlistDictionary* factories = info.dictionary(kPlugInFactoriesKey);
    const PlistDictionary* types = info.dictionary(kPlugInTypesKey);
    const PlistArray* ids = types ? types->array(kMidiDriverTypeId) : nullptr;
    if (!factories || !ids) {
        why = "Info.plist lists no MIDI driver factory";
        return {};
    }
    std::vector<std::string> functions;
    for (const Plist& id : *ids) {
        const std::string* factoryId = id.asString();
        // An ID that is no string or has no entry among the factories is passed over; `why` is set
        // only when no function remains.
        const std::string* function = factoryId ? factories->string(*factoryId) : nullptr;
        if (function && !function->empty())
            functions.push_back(*function);
    }
    if (functions.empty())
        why = "no factory function for the MIDI driver type";
    return functions;
}

void loadBundle(const std::string& folder, const std::string& name, ScanResult& result)
{
    auto skip = [&](const std::string& why) { result.skipped.push_back(name + ": " + why); };
    Bundle* bundle = Bundle::open(folder + "/" + name);
    if (!bundle)
        return skip("no readable Contents/Info.plist");
    std::string why;
    std::vector<std::string> functions = driverFactoryFunctions(*bundle, why);
    if (functions.empty())
        return skip(why);
    auto executable = bundle->executablePath();
    if (!executable)
        return skip("no shared object in Contents/Linux");
    // RTLD_NOW makes unresolved functions fail here, with a reason, and not at a later call.
    // RTLD_LOCAL lets two bundles export the same function name.
    void* handle = dlopen(executable->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return skip(std::string("cannot load: ") + dlerror());
    // Each function stands alone: with two listed and one missing, the bundle appears in both
    // `skipped` and `drivers`.
    for (const std::string& function : functions) {
        auto factory = reinterpret_cast<MidiDriverFactoryFunction>(dlsym(handle, function.c_str()));
        if (!factory) {
            skip("no function " + function);
            continue;
        }
        auto* driver = static_cast<MidiDriver*>(factory(nullptr, kMidiDriverTypeId.data()));
        if (!driver) {
            skip(function + " made no driver");
            continue;
        }
        result.drivers.push_back({ name, driver });
    }
}

} // namespace

ScanResult loadDriverBundles(const std::string& folder)
{
    ScanResult result;
    for (const std::string& name : bundlesIn(folder))
        loadBundle(folder, name, result);
    return result;
}

} // namespace midiserver
