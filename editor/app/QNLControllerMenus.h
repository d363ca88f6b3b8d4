// QNLControllerMenus: the controller's menus. It builds the menu models the
// views show (edit, keyset, keysets, connection, window and help menus),
// validates their items before they show or run, performs their commands
// and keeps the keysets menu and the connection items in step with the
// model and the driver.
//
// allows() is the one enabling rule of each command: validation answers it,
// and every command that changes the model asks it again before it runs.
#pragma once

#include "editor/app/QNLMenu.h"

#include <cstdint>
#include <string>

namespace editor {

class QNLController;
class QNLKeyset;

class QNLControllerMenus {
public:
    // The main menu's item before which the console's own menus go.
    static constexpr std::int64_t kConsoleMenuPlaceTag = 7;

    explicit QNLControllerMenus(QNLController& controller);

    // The menu bar: one item per menu below, each opening its menu.
    QNLMenu& mainMenu() { return mainMenu_; }

    QNLMenu& editMenu() { return editMenu_; }
    QNLMenu& keysetMenu() { return keysetMenu_; }
    // Item 0 is the summary, item 1 the default keyset; item i + 1 stands
    // for keyset i.
    QNLMenu& keysetsMenu() { return keysetsMenu_; }
    // Item 0 shows the state in its image; item 1 offers reconnection.
    QNLMenu& connectionMenu() { return connectionMenu_; }
    QNLMenu& windowMenu() { return windowMenu_; }
    QNLMenu& helpMenu() { return helpMenu_; }
    QNLMenuItem& connectionMenuItem() { return connectionMenu_.items()[0]; }
    QNLMenuItem& reconnectMenuItem() { return connectionMenu_.items()[1]; }
    // The subclass's two connection images (names of bundle images).
    void setConnectionImages(std::string connected, std::string notConnected);

    bool allows(QNLMenuAction action, std::int64_t tag = 0) const;
    bool validateMenuItem(QNLMenuItem& item) const;
    void performMenuItem(const QNLMenuItem& item);

    void handleEmulationMenu(std::int64_t tag);
    void handleSetAllMenuItems(std::int64_t tag);
    void handleKeysetsMenu(const QNLMenuItem& item);
    void updateKeysetsMenu();
    void updateConnectionMenu(bool connected);
    void attemptReconnect();
    void openUserGuide(const std::string& nameKey, const std::string& typeKey);
    void handleEndCapture();
    void handleStartCapture();

private:
    QNLKeyset* keyset() const;
    bool locked() const;
    QNLMenuItem keysetItem(const QNLKeyset& keyset);

    QNLController& controller_;
    QNLMenu editMenu_ { "Edit" };
    QNLMenu keysetMenu_ { "Keyset" };
    QNLMenu keysetsMenu_ { "Keysets" };
    QNLMenu connectionMenu_ { "Connection" };
    QNLMenu windowMenu_ { "Window" };
    QNLMenu helpMenu_ { "Help" };
    QNLMenu mainMenu_;
    std::string connectedImage_;
    std::string notConnectedImage_;
};

} // namespace editor
