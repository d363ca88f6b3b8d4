// QNLKeysetCommands: the controller's commands on whole keysets: a new
// keyset for an application chosen on disk (an application bundle or a
// .desktop file), export to and import from a keyset file, deletion with
// undo, lock, copy and paste through the general pasteboard, clear, the
// one-touch record flags, and the undoable swap that paste, clear,
// set-all-controls and the disabling of emulation share.
//
// Each command asks the menu rule of its item again before it changes
// anything (keyset 0 is never exported or deleted; a locked keyset takes
// no paste, clear or delete), tells the driver, rebuilds the keysets menu
// and posts the notifications the windows follow.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace editor {

class QNLController;
class QNLKeyset;

// The keyset pasteboard type.
inline constexpr const char* kKeysetPasteboardType = "QNLKeysetPbType";

// An application as the new-keyset panel reads it.
struct QNLApplicationIdentity {
    std::string name;
    std::uint32_t signature = 0;
    std::string bundleID;
};

// The identity of an application bundle (X.app) or a .desktop file; none
// when the path is neither.
std::optional<QNLApplicationIdentity> applicationIdentityAtPath(const std::string& path);

class QNLKeysetCommands {
public:
    explicit QNLKeysetCommands(QNLController& controller);

    void handleNewKeyset();
    void handleExportKeyset();
    void handleImportKeyset();
    void handleDeleteKeyset();
    void undoableDeleteKeyset(std::int32_t index);
    void undoableRestoreKeysetAtIndex(std::unique_ptr<QNLKeyset> keyset, std::int32_t index);
    void undoableSwapKeyset(std::unique_ptr<QNLKeyset> keyset, std::int32_t index, const std::string& actionName);
    void handleCopyKeyset();
    void handlePasteKeyset();
    void handleClearKeyset();
    void handleLockUnlockMenu();
    // The lock button has already changed its state.
    void handleLockUnlockButton();
    void handleSetOneTouchRecord();
    void handleDefaultOneTouchRecord();

private:
    void appendKeyset(std::unique_ptr<QNLKeyset> keyset);
    std::int32_t matchingKeyset(std::uint32_t signature, const std::optional<std::string>& bundleID) const;
    void alertAlreadyExists(const std::string& name) const;

    QNLController& controller_;
};

} // namespace editor
