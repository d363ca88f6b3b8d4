// vyr7100-ethernet: the editor for the console's keysets. It runs from its
// bundle (VYR-7100 Ethernet.app/Contents/Linux), hosts the console's
// application controller with its windows on Qt's event loop, and serves
// the platform run loop (the link to the driver, its timers, the signals)
// through the run-loop bridge.
//
// SIGTERM and SIGINT quit as the Quit menu item does, also from inside a
// modal window: the application's will-terminate notification runs and the
// model is saved. With VYR7K_SCREENSHOT_DIR set, every window it shows
// leaves a picture there (editor/ui/WindowPictures.h).
#include "editor/app/QNLInstaller.h"
#include "editor/app/QNLNotificationNames.h"
#include "editor/app/VYR7100Controller.h"
#include "editor/ui/ClipboardPasteboard.h"
#include "editor/ui/EditorFonts.h"
#include "editor/ui/EditorWindows.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/QtDialogs.h"
#include "editor/ui/QuitOnSignals.h"
#include "editor/ui/RunLoopBridge.h"
#include "editor/ui/WindowPictures.h"
#include "editor/views/InstallWindowView.h"
#include "editor/views/UndoGroupingFilter.h"
#include "ipc/EditorPreferences.h"
#include "platform/app/Dialogs.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/Pasteboard.h"
#include "platform/bundle/Bundle.h"
#include "platform/runloop/RunLoop.h"
#include "platform/signal/SignalWatch.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    platform::RunLoop& loop = platform::RunLoop::current();
    // Before Qt starts threads of its own, so that none of them takes the
    // signals.
    auto signalWatch = editor::ui::quitOnSignals(loop);
    if (!signalWatch)
        std::fprintf(stderr, "vyr7100-ethernet: %s\n", signalWatch.error().c_str());

    QApplication application(argc, argv);
    editor::ui::loadEditorFonts();
    editor::ui::WindowPictures::fromEnvironment(&application);
    editor::ui::RunLoopBridge bridge(loop);
    platform::app::Dialogs::setCurrent(std::make_unique<editor::ui::QtDialogs>());
    platform::app::Pasteboard::setGeneral(std::make_unique<editor::ui::ClipboardPasteboard>());

    editor::QNLControllerServices services;
    services.windowFactory = editor::ui::makeEditorWindow;
    services.mainBundle = platform::Bundle::ofRunningProgram(QNL_EditorPreferencesDomain);
    if (!services.mainBundle)
        std::fprintf(stderr, "vyr7100-ethernet: not started from its bundle; the bundle's resources are missing\n");
    services.installerFactory = [bundle = services.mainBundle](editor::QNLWindow* parent) {
        editor::QNLInstallerServices installer;
        installer.mainBundle = bundle;
        installer.makeWindowView = editor::views::makeInstallWindowView;
        return std::make_unique<editor::QNLInstaller>(parent, std::move(installer));
    };
    editor::ui::ImageStore::setBundle(services.mainBundle);
    editor::VYR7100Controller controller(std::move(services));
    editor::views::UndoGroupingFilter undoGroups;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] {
        platform::app::NotificationCenter::defaultCenter().post(editor::notification::kApplicationWillTerminate);
    });
    // As the main nib loads: the controller wakes, then its main window.
    controller.awakeFromNib();
    controller.windowIsAwake();
    return application.exec();
}
