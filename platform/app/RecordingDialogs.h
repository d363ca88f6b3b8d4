// RecordingDialogs: dialogs that answer from a script and record every
// question, for tests of the controller and for running without a desktop.
//
//   auto dialogs = std::make_unique<RecordingDialogs>();
//   dialogs->answerAlert(1);                  // "Don't Delete"
//   dialogs->answerPanel("/tmp/x.v7Yz");
//   ... the code under test asks ...
//   dialogs->questions();                     // "alert Delete Keyset? [Delete|Don't Delete]", ...
//
// A modal run can be scripted too: duringModal() gives what the user does
// while the window is up (press its buttons, which end the run with
// stopModal()).
//
// Without a scripted answer an alert answers 0, a panel cancels and a modal
// run answers the code of the last stopModal(), else 0.
#pragma once

#include "platform/app/Dialogs.h"

#include <deque>
#include <utility>

namespace platform::app {

class RecordingDialogs final : public Dialogs {
public:
    void answerAlert(int button) { alertAnswers_.push_back(button); }
    // A path, or none for a cancelled panel.
    void answerPanel(std::optional<std::string> path) { panelAnswers_.push_back(std::move(path)); }
    void answerModal(int code) { modalAnswers_.push_back(code); }
    // Runs `script` inside the next modal run that has no scripted answer;
    // the run then answers the code of the script's last stopModal().
    void duringModal(std::function<void(const void* window)> script) { modalScripts_.push_back(std::move(script)); }

    // Each question as one line: "alert MESSAGE [B1|B2]", "open [types]",
    // "save NAME [types]", "sheet begin", "sheet end CODE", "modal", "beep".
    const std::vector<std::string>& questions() const { return questions_; }
    const std::vector<AlertRequest>& alerts() const { return alerts_; }
    const SavePanelRequest* lastSavePanel() const { return saves_.empty() ? nullptr : &saves_.back(); }
    bool isSheetShown(const void* sheet) const;
    int beeps() const { return beeps_; }

    int runAlert(const AlertRequest& request) override;
    std::optional<std::string> runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<std::string> runSavePanel(const SavePanelRequest& request) override;
    void beginSheet(const void* sheet, const void* window, SheetCompletion completion) override;
    void endSheet(const void* sheet, int returnCode) override;
    int runModal(const void* window) override;
    void stopModal(int returnCode) override { stoppedCode_ = returnCode; }
    void beep() override;

private:
    std::optional<std::string> nextPanelAnswer();

    std::deque<int> alertAnswers_;
    std::deque<std::optional<std::string>> panelAnswers_;
    std::deque<int> modalAnswers_;
    std::deque<std::function<void(const void*)>> modalScripts_;
    std::vector<std::string> questions_;
    std::vector<AlertRequest> alerts_;
    std::vector<SavePanelRequest> saves_;
    std::vector<std::pair<const void*, SheetCompletion>> sheets_;
    std::optional<int> stoppedCode_;
    int beeps_ = 0;
};

} // namespace platform::app
