/*
 * Finds the function that builds a setup page by searching a constant table for the class name.
 * Each row points to an instance of one template, so every page class is built through the same
 * signature and makePage() needs no knowledge of the type it makes. A new page takes one row in
 * kPages and the header of its class.
 */
#include "editor/app/QNLSetupPageRegistry.h"

#include "editor/app/vyr7kEthernetSetupViewController.h"

#include <iterator>

namespace editor {

namespace {
template <class Page>
std::unique_ptr<QNLSetupViewController> makePageOf(const std::string& nibName, platform::Bundle* bundle,
                                                   const std::string& controllerName)
{
    return std::make_unique<Page>(nibName, bundle, controllerName);
}

struct PageEntry {
    std::string_view className;
    std::unique_ptr<QNLSetupViewController> (*make)(const std::string&, platform::Bundle*, const std::string&);
};

// Class name, factory.
constexpr PageEntry kPages[] = {
    { "vyr7kEthernetSetupViewController", &makePageOf<vyr7kEthernetSetupViewController> },
};
} // namespace

QNLSetupPageRegistry::Factory QNLSetupPageRegistry::factoryForClassName(std::string_view className)
{
    for (const PageEntry& entry : kPages) {
        // The whole name must match, upper and lower case included.
        if (entry.className == className)
            return entry.make;
    }
    return {};
}

std::unique_ptr<QNLSetupViewController> QNLSetupPageRegistry::makePage(std::string_view className,
                                                                       const std::string& nibName,
                                                                       platform::Bundle* bundle,
                                                                       const std::string& controllerName)
{
    const Factory factory = factoryForClassName(className);
    // Calling an empty std::function throws std::bad_function_call, so an unknown name has to be
    // caught here.
    return factory ? factory(nibName, bundle, controllerName) : nullptr;
}

} // namespace editor
