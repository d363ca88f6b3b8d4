/*
 * Checks how registered closures group into steps, move between undo and redo, and carry action
 * names. Two integers serve as the edited state: each change registers a closure that puts the old
 * value back through the same setter. Running that closure during an undo therefore registers the
 * inverse that redo needs, and a redo does the same for undo. A closure that restores a value
 * without registering, as in the last test, leaves no inverse behind.
 */
#include "platform/app/UndoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::app::UndoManager;

namespace {

// A value whose every change registers its inverse, as the controller's edits do.
struct Edited {
    UndoManager& undo;
    int value = 0;

    void set(int v)
    {
        // The old value must be read before the assignment. Going from 1 to 3 registers set(1),
        // and running that registers set(3).
        int old = value;
        value = v;
        undo.registerUndo([this, old] { set(old); });
    }
};

struct UndoFixture : ::testing::Test {
    // Must stay above a and b, which bind a reference to it when they are constructed.
    UndoManager undo;
    Edited a { undo }, b { undo };

    void edit(const std::string& name, std::initializer_list<std::pair<Edited*, int>> changes)
    {
        undo.beginGroup();
        for (auto [target, v] : changes)
            target->set(v);
        // Named while the group is still open, so the name goes to this step and not to the one
        // before it.
        undo.setActionName(name);
        undo.endGroup();
    }
};

TEST_F(UndoFixture, OneEventsRegistrationsUndoAsOneStepAndRedo)
{
    edit("Paste Keyset", { { &a, 1 }, { &b, 2 }, { &a, 3 }, { &b, 4 } });
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Paste Keyset");

    // The registrations must run backwards: b to 2, a to 1, b to 0, a to 0. Run forwards, they
    // would leave a at 1 and b at 2.
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0) << "four registrations undone as one step";
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoMenuItemTitle(), "Redo Paste Keyset");

    undo.redo();
    EXPECT_EQ(a.value, 3);
    EXPECT_EQ(b.value, 4);
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Paste Keyset");
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoFixture, ANewEditClearsRedoButRedoingDoesNot)
{
    edit("One", { { &a, 1 } });
    edit("Two", { { &a, 2 } });
    undo.undo();
    undo.undo();
    // Brings back "One" only, so "Two" is still waiting to be redone.
    undo.redo();
    EXPECT_TRUE(undo.canRedo()) << "a redo registers onto the undo stack without clearing redo";
    EXPECT_EQ(undo.redoMenuItemTitle(), "Redo Two");

    edit("Three", { { &b, 5 } });
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Three");
}

TEST_F(UndoFixture, TitlesAndRegistrationsOutsideAGroup)
{
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(undo.redoMenuItemTitle(), "Redo");

    a.set(1); // outside any group: a step of its own, unnamed
    a.set(2);
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo");
    undo.setActionName("Latch Change"); // names the last step
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Latch Change");
    // Takes back just the second change, 2 to 1, which shows that the two ungrouped changes were
    // separate steps.
    undo.undo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo");
}

TEST_F(UndoFixture, EditsWithoutUndoLeaveTheTitlesAlone)
{
    edit("Set All Controls to Emulation", { { &a, 1 } });
    b.value = 9; // a user-name or brightness change: no registration
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Set All Controls to Emulation");
    undo.undo();
    EXPECT_EQ(b.value, 9);
}

TEST_F(UndoFixture, UndoWhileUndoingIsIgnoredAndFlagsTellWhichRuns)
{
    edit("One", { { &a, 1 } });
    edit("Two", { { &a, 2 } });
    std::vector<std::string> seen;
    undo.beginGroup();
    undo.registerUndo([&] {
        seen.push_back(undo.isUndoing() ? "undoing" : undo.isRedoing() ? "redoing" : "neither");
        undo.undo(); // ignored
        // Registered while an undo runs, so it becomes the redo step and reports its flag when
        // redo is called below.
        undo.registerUndo([&] { seen.push_back(undo.isRedoing() ? "redoing" : "other"); });
    });
    undo.endGroup();

    undo.undo();
    EXPECT_EQ(a.value, 2) << "the nested undo did not run the next step";
    undo.redo();
    EXPECT_EQ(seen, (std::vector<std::string> { "undoing", "redoing" }));
}

TEST_F(UndoFixture, StepsKeepAliveWhatTheyRestore)
{
    std::weak_ptr<int> watch;
    {
        auto removed = std::make_shared<int>(42);
        watch = removed;
        int* slot = &a.value;
        undo.registerUndo([removed, slot] { *slot = *removed; });
    }
    // The local pointer has gone out of scope, so the copy inside the registered closure is what
    // keeps the integer alive.
    EXPECT_FALSE(watch.expired());
    undo.undo();
    EXPECT_EQ(a.value, 42);
    EXPECT_TRUE(watch.expired()) << "the step is gone once it ran and registered nothing";
}

} // namespace
