// QNLInstallerEntry: what the controller asks of the installer at the main
// window's first activation; QNLInstaller does the installation. The
// controller's default is QNLRecordingInstaller, which keeps what it was
// asked (so that the start-up can be checked) and installs nothing; the
// editor program gives the controller the real one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace editor {

class QNLWindow;
struct QNLInstallerNames;

class QNLInstallerEntry {
public:
    virtual ~QNLInstallerEntry() = default;
    virtual void startInstall(const QNLInstallerNames& names, bool installPlugin, bool needsSetup) = 0;
};

class QNLRecordingInstaller final : public QNLInstallerEntry {
public:
    explicit QNLRecordingInstaller(QNLWindow* parentWindow) : parentWindow_(parentWindow) {}

    struct Start {
        std::optional<std::string> controllerName, driverName, backgroundAppName, backgroundAppID, uninstallerName;
        bool installPlugin = false;
        bool needsSetup = false;
    };
    const std::vector<Start>& starts() const { return starts_; }
    QNLWindow* parentWindow() const { return parentWindow_; }

    void startInstall(const QNLInstallerNames& names, bool installPlugin, bool needsSetup) override;

private:
    QNLWindow* parentWindow_;
    std::vector<Start> starts_;
};

} // namespace editor
