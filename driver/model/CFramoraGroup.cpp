#include "driver/model/CFramoraGroup.h"

#include "driver/model/QNL_Driver_FramoraLCDButtonControl.h"

#include <algorithm>
#include <utility>

QNL_Driver_FramoraLCDButtonControl* CFramoraGroup::SetCurrentSelection(QNL_Driver_FramoraLCDButtonControl* button)
{
    QNL_Driver_FramoraLCDButtonControl* previous = std::exchange(selection_, button);
    return previous != button ? previous : nullptr;
}

void CFramoraGroup::AddButton(QNL_Driver_FramoraLCDButtonControl* button)
{
    if (button && std::ranges::find(members_, button) == members_.end())
        members_.push_back(button);
}

void CFramoraGroup::RemoveButton(QNL_Driver_FramoraLCDButtonControl* button)
{
    std::erase(members_, button);
    if (selection_ == button)
        selection_ = nullptr;
}

QNL_Driver_FramoraLCDButtonControl* CFramoraGroup::ButtonAt(std::uint32_t i) const
{
    return i < members_.size() ? members_[i] : nullptr;
}

bool CFramoraGroup::ButtonIsInIDList(const QNL_Driver_FramoraLCDButtonControl& button,
                                     std::span<const std::uint32_t> indices)
{
    return std::ranges::find(indices, button.ControlIndex()) != indices.end();
}

void CFramoraGroup::Update(std::span<const std::uint32_t> indices)
{
    // From the last member down: a member that leaves takes itself out of
    // the list, which leaves the positions before it alone.
    for (std::size_t i = members_.size(); i-- > 0;) {
        if (i < members_.size() && !ButtonIsInIDList(*members_[i], indices))
            members_[i]->RemoveFromButtonGroup();
    }
}

void CFramoraGroup::AGroupIsBeingDeleted(std::uint32_t deleted)
{
    // A copy: members of the deleted group leave it without the list.
    for (QNL_Driver_FramoraLCDButtonControl* member : std::vector(members_))
        member->AGroupWasDeleted(int(deleted));
}
