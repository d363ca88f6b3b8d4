// Dialogs: the editor's alerts, open and save panels, sheets, modal runs and
// the system beep.
//
// Panels and alerts are modal: each call returns the user's answer. A sheet
// is attached to a window and answered later: beginSheet() shows it and
// endSheet() closes it with a return code, which reaches the sheet's
// completion. runModal() runs a window modally until stopModal() gives its
// code.
//
//   Dialogs& dialogs = Dialogs::current();
//   int pressed = dialogs.runAlert({"Delete Keyset?", "Do you really ...", {"Delete", "Don't Delete"}});
//   if (pressed == 0) deleteKeyset();
//
// Windows and sheets are identities that the views layer gives (never
// dereferenced here). The real backend comes with the editor's windows; tests
// use RecordingDialogs, which answers from a script and records each question.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::app {

struct AlertRequest {
    std::string message;
    std::string informativeText;
    // The first is the default button; at least one ("OK" when empty).
    std::vector<std::string> buttons;
};

struct OpenPanelRequest {
    // File types (extensions) that can be chosen; empty allows any file.
    std::vector<std::string> allowedTypes;
};

struct SavePanelRequest {
    std::vector<std::string> allowedTypes;
    std::string proposedName;
    bool canHideExtension = false;
};

class Dialogs {
public:
    using SheetCompletion = std::function<void(int returnCode)>;

    virtual ~Dialogs() = default;

    // The process's dialogs.
    static Dialogs& current();
    static void setCurrent(std::unique_ptr<Dialogs> dialogs);

    // The index of the pressed button.
    virtual int runAlert(const AlertRequest& request) = 0;
    // The chosen path, or none when the user cancelled.
    virtual std::optional<std::string> runOpenPanel(const OpenPanelRequest& request) = 0;
    virtual std::optional<std::string> runSavePanel(const SavePanelRequest& request) = 0;

    virtual void beginSheet(const void* sheet, const void* window, SheetCompletion completion) = 0;
    // Closes the sheet; its completion runs with `returnCode`. Nothing for a
    // sheet that is not shown.
    virtual void endSheet(const void* sheet, int returnCode) = 0;

    // Runs `window` modally until stopModal(); answers its code.
    virtual int runModal(const void* window) = 0;
    virtual void stopModal(int returnCode) = 0;

    virtual void beep() = 0;
};

} // namespace platform::app
