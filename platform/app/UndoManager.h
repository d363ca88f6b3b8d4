// UndoManager: the editor's undo and redo stacks of registered inverses.
//
// An edit registers, as it makes its change, the operation that takes the
// change back; the manager does not run anything when something registers.
// The registrations of one user event form one step: beginGroup() and
// endGroup() bracket them (groups nest; the outermost pair makes the step),
// and a registration outside any group is a step of its own. setActionName()
// names the step being formed, or the last one when none is open.
//
//   undo.beginGroup();
//   undo.registerUndo([=] { model.setLatch(control, old); });
//   undo.setActionName("Latch Change");
//   undo.endGroup();
//   undo.undoMenuItemTitle();   // "Undo Latch Change"
//   undo.undo();                // runs the inverse with isUndoing() true
//
// undo() runs the top step's inverses in reverse order with isUndoing(); what
// they register forms one redo step with the same name. redo() does the same
// with isRedoing(), and what it registers goes back on the undo stack without
// clearing the redo stack. Any other registration clears the redo stack.
// undo() or redo() called while one of them runs is ignored. An inverse owns
// what it captures, so a step keeps alive the objects it restores.
//
// Single threaded, like the editor that uses it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::app {

class UndoManager {
public:
    using Inverse = std::function<void()>;

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void beginGroup();
    void endGroup();
    int groupingLevel() const { return groupingLevel_; }

    void registerUndo(Inverse inverse);
    void setActionName(std::string name);

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    // Closes an open group first, then takes back the top step.
    void undo();
    void redo();
    bool isUndoing() const { return running_ == Running::Undo; }
    bool isRedoing() const { return running_ == Running::Redo; }

    std::string undoActionName() const;
    std::string redoActionName() const;
    // "Undo <name>", or "Undo" for a step without a name; likewise for redo.
    std::string undoMenuItemTitle() const;
    std::string redoMenuItemTitle() const;

    void removeAllActions();

private:
    struct Step {
        std::vector<Inverse> inverses;
        std::string name;
    };
    enum class Running { None, Undo, Redo };

    std::vector<Step>& targetStack();
    void runTopStep(std::vector<Step>& from, Running running);
    void closeOpenStep();

    std::vector<Step> undoStack_;
    std::vector<Step> redoStack_;
    Step open_;
    int groupingLevel_ = 0;
    Running running_ = Running::None;
};

} // namespace platform::app
