// QNLPreferenceSheets: the two sheets of the main window. The preferences
// sheet edits the surface's IPv4 address (four fields, most significant
// first) and TCP port; the console's controller adds its own controls
// through the preferences hooks. The application-port sheet decides whether
// the selected keyset's application reaches the surface through a local
// TCP port served by the background assistant, and which port, and offers
// a search for a free one.
//
// Field checks: an address part is 1 to 3 digits of value 0 to 255, a port
// 1 to 65535; the first field that fails beeps and takes the focus, and the
// sheet stays open.
#pragma once

#include "editor/app/QNLViewModels.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

class QNLController;

class QNLPreferenceSheets {
public:
    static constexpr std::uint32_t kFirstSearchedPort = 65534;
    static constexpr std::uint32_t kLastSearchedPort = 49152;
    // The application-port matrix's cells.
    static constexpr std::int32_t kWillConnectTag = 0;
    static constexpr std::int32_t kWillNotConnectTag = 1;

    explicit QNLPreferenceSheets(QNLController& controller);

    // The sheets (identities for the dialogs) and their fields.
    const void* preferencePanel() const { return &preferencePanel_; }
    const void* appPortPanel() const { return &appPortPanel_; }
    QNLTextField& ipAddressField(int part) { return ipAddressFields_[std::size_t(part)]; }
    QNLTextField& ethernetPortField() { return ethernetPortField_; }
    QNLTextField& appPortField() { return appPortField_; }
    QNLMatrix& appPortMatrix() { return appPortMatrix_; }

    // The preferences sheet.
    void showPreferencePanel();
    void setupEthernetPreferences();
    void okPrefsWindow();
    void cancelPrefsWindow();
    bool validateEthernetPreferences();
    void collectEthernetPreferences();

    // The application-port sheet.
    void showAppPortPanel();
    void okAppPortWindow();
    void cancelAppPortWindow();
    void findAvailablePort();
    void appPortChanged();

    // One dotted part from `position` on: at most three digits; none (and
    // `position` unchanged) when there is no digit there.
    static std::optional<std::string> nextFieldFromIpAddress(std::string_view address, std::size_t& position);

private:
    enum class FieldKind { AddressPart, Port };
    bool validateTextField(QNLTextField& field, FieldKind kind);
    void prefsDidEnd(int returnCode);
    void appPortDidEnd(int returnCode);

    QNLController& controller_;
    char preferencePanel_ = 0;
    char appPortPanel_ = 0;
    std::array<QNLTextField, 4> ipAddressFields_;
    QNLTextField ethernetPortField_;
    QNLTextField appPortField_;
    QNLMatrix appPortMatrix_;
};

} // namespace editor
