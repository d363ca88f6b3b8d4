/*
 * Answers dialogs from queues filled beforehand and logs each question as a line of text. Alerts,
 * panels and modal runs take the oldest answer in their own queue, with open and save panels
 * sharing one. Sheets are not scripted: their completions wait in a list until endSheet().
 */
#include "platform/app/RecordingDialogs.h"

#include <algorithm>

namespace platform::app {

namespace {

std::string joined(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? "|" : "") + items[i];
    return text + "]";
}

template <class T>
std::optional<T> takeFront(std::deque<T>& answers)
{
    if (answers.empty())
        return std::nullopt;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

int RecordingDialogs::runAlert(const AlertRequest& request)
{
    alerts_.push_back(request);
    questions_.push_back("alert " + request.message + " " + joined(request.buttons));
    const int buttons = std::max<int>(1, int(request.buttons.size()));
    const int answer = takeFront(alertAnswers_).value_or(0);
    // Keeps the answer a valid button index: a scripted 5 with two buttons becomes 1, and an empty
    // button list counts as one button, giving 0.
    return std::clamp(answer, 0, buttons - 1);
}

std::optional<std::string> RecordingDialogs::nextPanelAnswer()
{
    // The queue yields two layers of optional; an empty queue and a scripted cancel both end up as
    // no path.
    return takeFront(panelAnswers_).value_or(std::nullopt);
}

std::optional<std::string> RecordingDialogs::runOpenPanel(const OpenPanelRequest& request)
{
    questions_.push_back("open " + joined(request.allowedTypes));
    return nextPanelAnswer();
}

std::optional<std::string> RecordingDialogs::runSavePanel(const SavePanelRequest& request)
{
    saves_.push_back(request);
    questions_.push_back("save " + request.proposedName + " " + joined(request.allowedTypes));
    return nextPanelAnswer();
}

bool RecordingDialogs::isSheetShown(const void* sheet) const
{
    return std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& s) { return s.first == sheet; });
}

void RecordingDialogs::beginSheet(const void* sheet, const void* /*window*/, SheetCompletion completion)
{
    questions_.push_back("sheet begin");
    sheets_.emplace_back(sheet, std::move(completion));
}

void RecordingDialogs::endSheet(const void* sheet, int returnCode)
{
    auto it = std::find_if(sheets_.begin(), sheets_.end(), [&](const auto& s) { return s.first == sheet; });
    if (it == sheets_.end())
        return;
    questions_.push_back("sheet end " + std::to_string(returnCode));
    // Moved out and erased before the call, so the completion sees the sheet as closed and may
    // begin another one.
    SheetCompletion completion = std::move(it->second);
    sheets_.erase(it);
    if (completion)
        completion(returnCode);
}

int RecordingDialogs::runModal(const void* window)
{
    questions_.push_back("modal");
    // A queued code wins and leaves any queued script for a later run.
    if (auto code = takeFront(modalAnswers_))
        return *code;
    if (auto script = takeFront(modalScripts_); script && *script)
        (*script)(window);
    // Clearing the code as it is read keeps one stopModal() from answering two runs.
    return std::exchange(stoppedCode_, std::nullopt).value_or(0);
}

void RecordingDialogs::beep()
{
    questions_.push_back("beep");
    ++beeps_;
}

} // namespace platform::app
