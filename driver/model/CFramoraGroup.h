// CFramoraGroup: a button group of the LCD-button panel, a set of panel
// buttons of which at most one is lit, like radio buttons. The keyset owns
// its groups in a list whose positions are the group indices; a group's
// members are exactly the buttons that record its index. Members are not
// owned; the keyset deletes its groups before its layers.
//
// Driver run-loop thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class QNL_Driver_FramoraLCDButtonControl;

class CFramoraGroup {
public:
    CFramoraGroup() = default;
    CFramoraGroup(const CFramoraGroup&) = delete;
    CFramoraGroup& operator=(const CFramoraGroup&) = delete;

    // Makes `button` the selection; answers the previous selection when it
    // was another button, else null.
    QNL_Driver_FramoraLCDButtonControl* SetCurrentSelection(QNL_Driver_FramoraLCDButtonControl* button);
    // Appends a button that is not a member yet.
    void AddButton(QNL_Driver_FramoraLCDButtonControl* button);
    // A member that leaves is no longer the selection either.
    void RemoveButton(QNL_Driver_FramoraLCDButtonControl* button);
    std::uint32_t Size() const { return std::uint32_t(members_.size()); }
    // Null past the end.
    QNL_Driver_FramoraLCDButtonControl* ButtonAt(std::uint32_t i) const;
    // Every member whose control index is not listed leaves the group.
    void Update(std::span<const std::uint32_t> indices);
    // Group `deleted` goes away: every member hears it.
    void AGroupIsBeingDeleted(std::uint32_t deleted);

    static bool ButtonIsInIDList(const QNL_Driver_FramoraLCDButtonControl& button,
                                 std::span<const std::uint32_t> indices);

private:
    QNL_Driver_FramoraLCDButtonControl* selection_ = nullptr;
    std::vector<QNL_Driver_FramoraLCDButtonControl*> members_;
};
