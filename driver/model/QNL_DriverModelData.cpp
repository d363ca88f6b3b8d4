/*
 * Keeps the ordered list of keysets and moves the active role between them as keysets are
 * selected, inserted, replaced or deleted. Two members track the current keyset: selected_ is an
 * index that must be adjusted when the list shifts, while active_ is a raw pointer that must be
 * cleared before its keyset is destroyed. Lookups go through selected_ or an explicit index, and
 * then on to the keyset.
 */
#include "driver/model/QNL_DriverModelData.h"

#include "driver/model/QNL_DriverControl.h"
#include "driver/model/QNL_DriverKeyset.h"
#include "ipc/ArchiveKeys.h"
#include "ipc/EditorPreferences.h"
#include "platform/base/CurrentInstance.h"
#include "platform/plist/Plist.h"

namespace {
using Current = platform::CurrentInstance<QNL_DriverModelData>;
}

// Registration happens before a subclass constructor body runs, so keysets built there can already
// find the model through ModelData().
QNL_DriverModelData::QNL_DriverModelData() : newEditorBundleID_(QNL_ReadVideoEditorBundleID())
{
    Current::set(this);
}

QNL_DriverModelData::~QNL_DriverModelData()
{
    // Keysets go while the model still answers their questions.
    active_ = nullptr;
    // Cleared explicitly because keysets_ is the first member declared and would otherwise be
    // destroyed last, after newEditorBundleID_ and after the model is unregistered.
    keysets_.clear();
    Current::release(this);
}

QNL_DriverModelData* QNL_DriverModelData::ModelData()
{
    return Current::get();
}

// Calls the pure virtual CreateKeysetFromArchive(), so it can run from a subclass constructor but
// not from this class's own.
void QNL_DriverModelData::CreateKeysetsFromArchive(const platform::PlistDictionary& model)
{
    const platform::PlistArray* keysets = model.array(archive_keys::model::kKeysets);
    if (!keysets)
        return;
    for (const platform::Plist& element : *keysets) {
        const platform::PlistDictionary* archive = element.asDictionary();
        if (!archive)
            return;
        std::unique_ptr<QNL_DriverKeyset> keyset = CreateKeysetFromArchive(*archive);
        // A keyset that cannot be built also ends the loop; those already added stay. Later
        // keysets are not moved up into the failed one's index.
        if (!keyset)
            return;
        AddKeyset(std::move(keyset));
    }
}

QNL_DriverKeyset* QNL_DriverModelData::KeysetAt(std::uint32_t index) const
{
    return index < keysets_.size() ? keysets_[index].get() : nullptr;
}

void QNL_DriverModelData::AddKeyset(std::unique_ptr<QNL_DriverKeyset> keyset)
{
    // Null is refused here, as in InsertKeyset() and UpdateKeyset(), so keysets_ holds no null
    // entries and other methods dereference them untested.
    if (keyset)
        keysets_.push_back(std::move(keyset));
}

std::uint32_t QNL_DriverModelData::InsertKeyset(std::uint32_t index, std::unique_ptr<QNL_DriverKeyset> keyset)
{
    if (!keyset)
        return selected_;
    const std::uint32_t at = std::min(index, NumKeysets());
    // Inserting at or before the selected keyset pushes it up by one: with selected_ 1, an insert
    // at 1 moves it to 2. The emptiness test must come before the insert; in an empty list
    // selected_ stays 0 and names the new keyset.
    const bool shiftsSelection = at <= selected_ && !keysets_.empty();
    keysets_.insert(keysets_.begin() + at, std::move(keyset));
    if (shiftsSelection)
        ++selected_;
    return at;
}

bool QNL_DriverModelData::UpdateKeyset(std::uint32_t index, std::unique_ptr<QNL_DriverKeyset> keyset)
{
    if (!keyset || index >= NumKeysets())
        return false;
    // Retiring comes first because the assignment destroys the old keyset, and active_ would be
    // left pointing at it. The replacement is not activated here.
    Retire(keysets_[index].get());
    keysets_[index] = std::move(keyset);
    return true;
}

void QNL_DriverModelData::DeleteKeysetAt(std::uint32_t index)
{
    if (index >= NumKeysets())
        return;
    Retire(keysets_[index].get());
    keysets_.erase(keysets_.begin() + index);
    // With three keysets and selected_ 2, deleting 0 lowers selected_ to 1, still the same keyset.
    // Deleting 2 leaves selected_ at 2 with two keysets, so the clamp below makes it 1.
    if (index < selected_)
        --selected_;
    if (selected_ >= NumKeysets())
        selected_ = keysets_.empty() ? 0 : NumKeysets() - 1;
}

void QNL_DriverModelData::Retire(QNL_DriverKeyset* keyset)
{
    if (keyset != active_)
        return;
    // Cleared before the call, so ActiveKeyset() already answers null while the keyset
    // deactivates.
    active_ = nullptr;
    keyset->Deactivate();
}

void QNL_DriverModelData::SetSelectedKeysetIndex(std::uint32_t index)
{
    if (index >= NumKeysets())
        return;
    // Selecting the index that is already active also runs this, so the keyset is deactivated and
    // then activated again.
    if (QNL_DriverKeyset* previous = active_) {
        active_ = nullptr;
        previous->Deactivate();
    }
    // Set before Activate(), so lookups made during activation reach the new keyset. The range
    // check above guarantees that SelectedKeyset() is not null.
    selected_ = index;
    active_ = SelectedKeyset();
    active_->Activate();
}

std::uint32_t QNL_DriverModelData::SelectedLayerIndex() const
{
    const QNL_DriverKeyset* keyset = SelectedKeyset();
    return keyset ? keyset->SelectedLayerIndex() : 0;
}

void QNL_DriverModelData::SetSelectedLayerIndex(std::uint32_t layer)
{
    if (QNL_DriverKeyset* keyset = SelectedKeyset())
        keyset->SetSelectedLayerIndex(layer);
}

QNL_DriverControl* QNL_DriverModelData::ControlAt(std::uint32_t group, std::uint32_t control) const
{
    const QNL_DriverKeyset* keyset = SelectedKeyset();
    return keyset ? keyset->ControlAt(group, control) : nullptr;
}

QNL_DriverControl* QNL_DriverModelData::DisplayAt(std::uint32_t group, std::uint32_t display) const
{
    const QNL_DriverKeyset* keyset = SelectedKeyset();
    return keyset ? keyset->DisplayAt(group, display) : nullptr;
}

// Reaches any keyset and layer by index without changing the selection.
QNL_DriverControl* QNL_DriverModelData::ControlAt(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                                                  std::uint32_t control) const
{
    const QNL_DriverKeyset* k = KeysetAt(keyset);
    return k ? k->ControlAt(layer, group, control) : nullptr;
}

QNL_DriverControl* QNL_DriverModelData::DisplayAt(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                                                  std::uint32_t display) const
{
    const QNL_DriverKeyset* k = KeysetAt(keyset);
    return k ? k->DisplayAt(layer, group, display) : nullptr;
}

// The scan runs in list order, so the lowest index wins among equal signatures, and a miss falls
// back to keyset 0.
std::uint32_t QNL_DriverModelData::KeysetIndexForSignature(std::uint32_t signature) const
{
    for (std::uint32_t i = 0; i < NumKeysets(); ++i) {
        if (keysets_[i]->Signature() == signature)
            return i;
    }
    return 0;
}

std::uint32_t QNL_DriverModelData::KeysetIndexForBundleID(const std::string& bundleID) const
{
    if (bundleID.empty())
        return 0;
    for (std::uint32_t i = 0; i < NumKeysets(); ++i) {
        if (keysets_[i]->BundleID() == bundleID)
            return i;
    }
    return 0;
}

void QNL_DriverModelData::SetControlValueAndDisplay(std::uint32_t group, std::uint32_t control, std::uint32_t axis,
                                                    int value)
{
    // Reaches only the selected layer of the selected keyset; a value for a position without a
    // control is dropped.
    if (QNL_DriverControl* c = ControlAt(group, control))
        c->SetValueAndDisplay(axis, value);
}

void QNL_DriverModelData::EncoderUserNameChanged(const QNL_DriverKeyset* keyset, const QNL_DriverLayer* layer,
                                                 std::uint32_t group, std::uint32_t control)
{
    // The renamed encoder may belong to a different keyset from the selected one; the redraw goes
    // to the selected keyset if both belong to the same application.
    QNL_DriverKeyset* selected = SelectedKeyset();
    if (selected && keyset && selected->IsSameApplicationAs(*keyset))
        selected->EncoderUserNameChanged(layer, group, control);
}
