/*
 * Moves an address and a port between the stored preferences, the members ip_ and port_, and the
 * text fields. readSetupPrefs() fills the members and populate() shows them; on the way back
 * validate() checks the field texts, collectSetupPrefs() turns them into the members and
 * writeSetupPrefs() stores those. The members change only in reading and collecting, so edits in
 * the fields don't show in ip() or port() before that.
 */
#include "editor/app/QNLEthernetSetupViewController.h"

#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace editor {

namespace keys = archive_keys::preferences;

namespace {
constexpr const char* kDefaultAddress = "0.0.0.0";
constexpr std::uint32_t kDefaultPort = 23;
constexpr std::uint64_t kMaxAddressPart = 255;
constexpr std::uint64_t kMaxPort = 65534;

// The field's value when it holds digits only (and some).
std::optional<std::uint64_t> digitsValue(const std::string& text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so "12a" fails on ptr and a number
    // too large for 64 bits fails on ec. Leading zeros pass: "010" gives 10.
    if (text.empty() || ec != std::errc() || ptr != end || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    return value;
}
} // namespace

void QNLEthernetSetupViewController::readSetupPrefs()
{
    const platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    const std::string* address = prefs.string(keys::kAddress);
    const auto port = prefs.number<std::uint32_t>(keys::kEthernetPort);
    // A top level with only one of the two values is ignored as a whole, so address and port are
    // not mixed from two places.
    if (address && port) {
        ip_ = *address;
        port_ = *port;
    } else if (const platform::PlistDictionary* model = prefs.dictionary(keys::kModelData)) {
        const std::string* modelAddress = model->string(keys::kAddress);
        ip_ = modelAddress ? *modelAddress : std::string();
        port_ = model->number<std::uint32_t>(keys::kEthernetPort).value_or(0);
    } else {
        ip_ = kDefaultAddress;
        port_ = kDefaultPort;
    }
}

void QNLEthernetSetupViewController::populate()
{
    portField_.setText(std::to_string(port_));
    std::string_view rest = ip_;
    for (QNLTextField& field : ipFields_) {
        const std::size_t dot = rest.find('.');
        // Without a dot, substr() takes all that is left and rest becomes empty. "10.0.7" fills
        // the fields with "10", "0", "7" and an empty text.
        field.setText(std::string(rest.substr(0, dot)));
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
}

void QNLEthernetSetupViewController::collectSetupPrefs()
{
    ip_.clear();
    // The dot goes before each part but the first, which is known by ip_ still being empty. Ranges
    // aren't checked here but in validate().
    for (const QNLTextField& field : ipFields_)
        ip_ += (ip_.empty() ? "" : ".") + std::to_string(field.integerValue());
    port_ = std::uint32_t(portField_.integerValue());
}

bool QNLEthernetSetupViewController::validateIPField(const QNLTextField& field)
{
    const auto value = digitsValue(field.text());
    return value && *value <= kMaxAddressPart;
}

bool QNLEthernetSetupViewController::validatePortField() const
{
    const auto value = digitsValue(portField_.text());
    return value && *value >= 1 && *value <= kMaxPort;
}

bool QNLEthernetSetupViewController::validate()
{
    for (const QNLTextField& field : ipFields_) {
        if (!validateIPField(field))
            return false;
    }
    return validatePortField();
}

bool QNLEthernetSetupViewController::writeSetupPrefs()
{
    // Starts from the domain as stored now, so that entries this page doesn't set are written back
    // with it.
    platform::PlistDictionary prefs = platform::Preferences::readDomain(QNL_EditorPreferencesDomain);
    storeSetupPrefs(prefs);
    if (!platform::Preferences::writeDomain(QNL_EditorPreferencesDomain, prefs)) {
        platform::log::error("The setup page could not write the preferences");
        return false;
    }
    return true;
}

void QNLEthernetSetupViewController::storeSetupPrefs(platform::PlistDictionary& values) const
{
    auto store = [this](platform::PlistDictionary& d) {
        d.set(keys::kAddress, platform::Plist::string(ip_));
        d.set(keys::kEthernetPort, platform::Plist::integer(port_));
    };
    store(values);
    // Both places get the same values, since readSetupPrefs() prefers the top level. A stored
    // model is edited in place; a missing one isn't created.
    if (platform::PlistDictionary* model = values.dictionary(keys::kModelData))
        store(*model);
}

} // namespace editor
