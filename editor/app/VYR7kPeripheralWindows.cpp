/*
 * Creates the peripheral and expander windows on first request, keeps them for reuse, and stores
 * which ones are shown in the editor's preferences. Opening by hand and restoring at start go
 * through the same functions, so a restored window gets the same setup and notification as one
 * opened from the menu.
 */
#include "editor/app/VYR7kPeripheralWindows.h"

#include "editor/app/QNLController.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/model/QNL_Constant_Server.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"

namespace editor {

namespace {
namespace keys = archive_keys::preferences;
// Has to equal the controller's constant of the same name, since it decides which window triggers
// the panel callback.
constexpr std::int32_t kFramoraIndex = 2;
constexpr const char* kExpanderNibName = "VYR7kX";

// A window that was never created counts as not shown.
bool isShown(const QNLWindow* window) { return window && window->isVisible(); }
} // namespace

VYR7kPeripheralWindows::VYR7kPeripheralWindows(QNLController& controller, std::function<void()> panelWindowMade)
    : controller_(controller), panelWindowMade_(std::move(panelWindowMade))
{
}

VYR7kPeripheralWindows::~VYR7kPeripheralWindows() = default;

QNLWindow* VYR7kPeripheralWindows::peripheralWindow(std::int32_t index) const
{
    if (index < 0 || index >= kPeripheralCount)
        return nullptr;
    return peripherals_[std::size_t(index)].get();
}

// The sender is only compared by address, never dereferenced, so a pointer to some other object is
// harmless and gives null.
QNLWindow* VYR7kPeripheralWindows::windowForSender(const void* sender) const
{
    if (!sender)
        return nullptr;
    if (sender == expander_.get())
        return expander_.get();
    for (const auto& w : peripherals_) {
        if (w.get() == sender)
            return w.get();
    }
    return nullptr;
}

void VYR7kPeripheralWindows::openPeripheralWindow(std::int32_t index)
{
    if (index < 0 || index >= kPeripheralCount)
        return;
    // A reference to the slot, so creation fills it. If creation fails the slot stays empty and
    // the next request tries again.
    std::unique_ptr<QNLWindow>& window = peripherals_[std::size_t(index)];
    if (!window) {
        const auto nib = controller_.constantServer().nibNameForPeripheralAtIndex(index);
        window = controller_.makeWindow(nib ? std::string(*nib) : std::string());
        if (!window)
            return;
        // Runs once per created panel window, after it is stored and before it is shown, so the
        // callback can already find it by index.
        if (index == kFramoraIndex && panelWindowMade_)
            panelWindowMade_();
    }
    toggle(*window);
}

void VYR7kPeripheralWindows::openExpanderWindow()
{
    if (!expander_)
        expander_ = controller_.makeWindow(kExpanderNibName);
    if (expander_)
        toggle(*expander_);
}

// Only the key window is closed; one that is visible behind others is brought forward instead.
// Closing keeps the object, so the next request shows the same window.
void VYR7kPeripheralWindows::toggle(QNLWindow& window)
{
    if (window.isKeyWindow()) {
        window.close();
        return;
    }
    window.makeKeyAndOrderFront();
    controller_.notifyWithMessage(notification::kSelectedLayerChange);
}

void VYR7kPeripheralWindows::saveOpenStatesForPeripheralWindows() const
{
    platform::PlistArray states;
    for (const auto& w : peripherals_)
        states.push_back(platform::Plist::boolean(isShown(w.get())));
    // The whole domain is read and written back so that its other settings survive.
    platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    prefs.set(keys::kWindowOpenStates, platform::Plist(std::move(states)));
    prefs.set(keys::kExpanderWindowOpenState, platform::Plist::boolean(isShown(expander_.get())));
    if (!platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, prefs))
        platform::log::error("VYR7100Controller could not write the open windows to the preferences");
}

void VYR7kPeripheralWindows::setOpenStatesForPeripheralWindows()
{
    const platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    if (const platform::PlistArray* states = prefs.array(keys::kWindowOpenStates)) {
        // Stops at the shorter of the saved array and the window count; an entry that isn't a
        // boolean counts as closed. Because opening toggles, a window that is already key would be
        // closed here, so call this before the windows are in use.
        for (std::size_t i = 0; i < states->size() && i < std::size_t(kPeripheralCount); ++i) {
            if ((*states)[i].number<bool>().value_or(false))
                openPeripheralWindow(std::int32_t(i));
        }
    }
    if (prefs.boolean(keys::kExpanderWindowOpenState).value_or(false))
        openExpanderWindow();
}

} // namespace editor
