// QNLEthernetSetupViewController: the setup page of a console on the
// network: the surface's IPv4 address in four fields (first part first) and
// its TCP port, read from and written to the editor's preferences, at the
// top level and inside the stored model ("QNLModelData") when there is one.
//
// Reading: the top-level address and port when both are there, else the
// stored model's (port 0 when it has none), else 0.0.0.0 and port 23. A
// field of a missing address part stays empty, and parts after the fourth
// are ignored. Apply accepts address parts of digits only, 0 to 255, and a
// port of digits only, 1 to 65534 (0 is no port).
#pragma once

#include "editor/app/QNLSetupViewController.h"

#include "platform/plist/Plist.h"

#include <array>
#include <cstdint>
#include <string>

namespace editor {

class QNLEthernetSetupViewController : public QNLSetupViewController {
public:
    using QNLSetupViewController::QNLSetupViewController;

    // Part 0 is the first (most significant) of the address.
    QNLTextField& ipField(int part) { return ipFields_[std::size_t(part)]; }
    QNLTextField& portField() { return portField_; }

    // What was read, or collected on Apply.
    const std::string& ip() const { return ip_; }
    std::uint32_t port() const { return port_; }

    static bool validateIPField(const QNLTextField& field);
    bool validatePortField() const;

protected:
    void readSetupPrefs() override;
    void populate() override;
    void collectSetupPrefs() override;
    [[nodiscard]] bool writeSetupPrefs() override;
    bool validate() override;

    // What the page stores: into the domain's top level and, when there is
    // one, the stored model.
    virtual void storeSetupPrefs(platform::PlistDictionary& values) const;

private:
    std::array<QNLTextField, 4> ipFields_;
    QNLTextField portField_;
    std::string ip_;
    std::uint32_t port_ = 0;
};

} // namespace editor
