// vyr7100-uninstaller: removes what the editor installed for this user.
// The exit status is 1 when an item could not be removed, else 0.
#include "uninstaller/Uninstaller.h"
#include "uninstaller/UninstallerWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window's own request carries the exit status; closing the last
    // window must not end the program with another.
    app.setQuitOnLastWindowClosed(false);
    const uninstaller::Uninstaller core;
    uninstaller::UninstallerWindow window(core);
    QObject::connect(&window, &uninstaller::UninstallerWindow::terminateRequested, &app, &QApplication::exit);
    window.show();
    return app.exec();
}
