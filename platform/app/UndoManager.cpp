/*
 * Moves edits between an undo and a redo stack by running their inverses and collecting what those
 * inverses register. Registrations gather in one open step while a group is open, and closing the
 * outermost group pushes that step. The running state decides which stack receives it, so it has
 * to stay set until the push is done.
 */
#include "platform/app/UndoManager.h"

#include <utility>

namespace platform::app {

UndoManager::UndoManager() = default;
UndoManager::~UndoManager() = default;

std::vector<UndoManager::Step>& UndoManager::targetStack()
{
    // While undoing, the inverses' own registrations build the redo step.
    return running_ == Running::Undo ? redoStack_ : undoStack_;
}

void UndoManager::beginGroup()
{
    if (groupingLevel_++ == 0)
        open_ = Step {};
}

void UndoManager::endGroup()
{
    if (groupingLevel_ == 0)
        return;
    if (--groupingLevel_ == 0)
        closeOpenStep();
}

void UndoManager::closeOpenStep()
{
    Step step = std::exchange(open_, Step {});
    // A group without registrations leaves no step, so undo() is not spent on nothing.
    if (!step.inverses.empty())
        targetStack().push_back(std::move(step));
}

void UndoManager::registerUndo(Inverse inverse)
{
    if (!inverse)
        return;
    if (running_ == Running::None)
        redoStack_.clear();
    if (groupingLevel_ > 0) {
        open_.inverses.push_back(std::move(inverse));
        return;
    }
    targetStack().push_back(Step { { std::move(inverse) }, {} });
}

void UndoManager::setActionName(std::string name)
{
    if (groupingLevel_ > 0) {
        open_.name = std::move(name);
        return;
    }
    auto& stack = targetStack();
    if (!stack.empty())
        stack.back().name = std::move(name);
}

void UndoManager::runTopStep(std::vector<Step>& from, Running running)
{
    if (running_ != Running::None)
        return;
    // Closed while nothing is running yet, so an unfinished edit lands on the undo stack and
    // becomes the step that undo() takes.
    while (groupingLevel_ > 0)
        endGroup();
    if (from.empty())
        return;
    Step step = std::move(from.back());
    from.pop_back();

    running_ = running;
    beginGroup();
    // Later changes are taken back first: inverses registered as A, B, C run as C, B, A.
    for (auto it = step.inverses.rbegin(); it != step.inverses.rend(); ++it)
        (*it)();
    // Set after the inverses have run, so a name they give is replaced and the step keeps its own
    // in both directions.
    open_.name = step.name;
    while (groupingLevel_ > 0)
        endGroup();
    running_ = Running::None;
}

void UndoManager::undo() { runTopStep(undoStack_, Running::Undo); }
void UndoManager::redo() { runTopStep(redoStack_, Running::Redo); }

std::string UndoManager::undoActionName() const { return undoStack_.empty() ? std::string() : undoStack_.back().name; }
std::string UndoManager::redoActionName() const { return redoStack_.empty() ? std::string() : redoStack_.back().name; }

namespace {

std::string menuTitle(const char* verb, const std::string& name)
{
    return name.empty() ? std::string(verb) : std::string(verb) + " " + name;
}

} // namespace

std::string UndoManager::undoMenuItemTitle() const { return menuTitle("Undo", undoActionName()); }
std::string UndoManager::redoMenuItemTitle() const { return menuTitle("Redo", redoActionName()); }

// Also drops a half-built step; endGroup() calls still to come for it then do nothing.
void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    open_ = Step {};
    groupingLevel_ = 0;
}

} // namespace platform::app
