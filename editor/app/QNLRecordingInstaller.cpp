/*
 * Turns each install request into a Start appended to starts_, so requests stay in call order and
 * repeated ones are kept.
 */
#include "editor/app/QNLRecordingInstaller.h"

#include "editor/app/QNLController.h"

namespace editor {

void QNLRecordingInstaller::startInstall(const QNLInstallerNames& names, bool installPlugin, bool needsSetup)
{
    starts_.push_back(Start { names.controllerName, names.driverName, names.backgroundAppName, names.backgroundAppID,
                              names.uninstallerName, installPlugin, needsSetup });
}

} // namespace editor
