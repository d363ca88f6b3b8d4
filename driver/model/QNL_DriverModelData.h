// QNL_DriverModelData: the root of the driver's copy of the editor's
// keysets: the ordered keyset list (list position = the keyset index of
// every message between editor and driver), the selected keyset, and the
// lookups of controls and displays through it.
//
// The model owns its keysets. It keeps one keyset active at a time: the
// selected one, once something has selected it. Selecting deactivates the
// active keyset and activates the new one; replacing or deleting the active
// keyset deactivates it first, and the model then has no active keyset
// until the next selection. The stored selected
// index always names an existing keyset, 0 while there is none; selections
// past the end are ignored. Lookups answer null for a keyset, layer, group
// or index the model does not hold.
//
// The I/O processor makes the one model (ModelData()) and changes it from
// the editor's messages and the front-application check. Driver run-loop
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class PlistDictionary;
}
class QNL_DriverControl;
class QNL_DriverKeyset;
class QNL_DriverLayer;

class QNL_DriverModelData {
public:
    virtual ~QNL_DriverModelData();
    QNL_DriverModelData(const QNL_DriverModelData&) = delete;
    QNL_DriverModelData& operator=(const QNL_DriverModelData&) = delete;

    // The one model, or null.
    static QNL_DriverModelData* ModelData();

    // A keyset built from one keyset dictionary, owned by the caller.
    virtual std::unique_ptr<QNL_DriverKeyset> CreateKeysetFromArchive(const platform::PlistDictionary& archive) = 0;
    // Mirrors state that a client application sets on the surface itself.
    virtual void CheckForExternalSwitchStateUpdates(std::span<const std::uint8_t> message) = 0;

    std::uint32_t NumKeysets() const { return std::uint32_t(keysets_.size()); }
    // Null past the end.
    QNL_DriverKeyset* KeysetAt(std::uint32_t index) const;
    // Null without keysets.
    QNL_DriverKeyset* SelectedKeyset() const { return KeysetAt(selected_); }
    std::uint32_t SelectedKeysetIndex() const { return selected_; }
    // The keyset that drives the surface now, or null.
    QNL_DriverKeyset* ActiveKeyset() const { return active_; }

    // Appends; the model takes the keyset.
    void AddKeyset(std::unique_ptr<QNL_DriverKeyset> keyset);
    // Inserts before the keyset at `index`, or appends past the end; answers
    // the index the keyset got. The selected keyset stays selected.
    std::uint32_t InsertKeyset(std::uint32_t index, std::unique_ptr<QNL_DriverKeyset> keyset);
    // Replaces the keyset at `index`; false (and the keyset is dropped) past
    // the end.
    bool UpdateKeyset(std::uint32_t index, std::unique_ptr<QNL_DriverKeyset> keyset);
    // Deletes the keyset at `index`; nothing past the end. A keyset before
    // the selected one leaves that one selected; deleting the selected one
    // selects the one that takes its place, or the last.
    void DeleteKeysetAt(std::uint32_t index);

    // Deactivates the active keyset, selects `index` and activates it;
    // ignored past the end.
    void SetSelectedKeysetIndex(std::uint32_t index);
    std::uint32_t SelectedLayerIndex() const;
    void SetSelectedLayerIndex(std::uint32_t layer);

    // On the selected layer of the selected keyset.
    QNL_DriverControl* ControlAt(std::uint32_t group, std::uint32_t control) const;
    QNL_DriverControl* DisplayAt(std::uint32_t group, std::uint32_t display) const;
    QNL_DriverControl* ControlAt(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                                 std::uint32_t control) const;
    QNL_DriverControl* DisplayAt(std::uint32_t keyset, std::uint32_t layer, std::uint32_t group,
                                 std::uint32_t display) const;

    // The first keyset of the signature, or of the bundle id (whole string,
    // case-sensitive; an empty id matches none); 0 when none matches.
    std::uint32_t KeysetIndexForSignature(std::uint32_t signature) const;
    std::uint32_t KeysetIndexForBundleID(const std::string& bundleID) const;

    // An encoder of `keyset` got a new user name: when that keyset belongs
    // to the selected keyset's application, the selected keyset redraws the
    // name lists that show the encoder.
    void EncoderUserNameChanged(const QNL_DriverKeyset* keyset, const QNL_DriverLayer* layer, std::uint32_t group,
                                std::uint32_t control);

    // The editor's control-state message: the control shows the value.
    void SetControlValueAndDisplay(std::uint32_t group, std::uint32_t control, std::uint32_t axis, int value);

    // The newer video editor's bundle identifier, read from the editor's
    // preferences ("QNLVideoEditorBundleID") when the model is made; empty:
    // no keyset is that editor's.
    const std::string& NewEditorBundleID() const { return newEditorBundleID_; }

    std::uint32_t GetModifierFunction() const { return modifierFunction_; }
    void SetModifierFunction(std::uint32_t value) { modifierFunction_ = value; }

protected:
    // Registers the model as ModelData().
    QNL_DriverModelData();
    // Builds and appends a keyset for each dictionary of the array, stopping
    // at the first element that is not a dictionary.
    void CreateKeysetsFromArchive(const platform::PlistDictionary& model);

private:
    // Takes the keyset out of the active role when it is the active one.
    void Retire(QNL_DriverKeyset* keyset);

    std::vector<std::unique_ptr<QNL_DriverKeyset>> keysets_;
    std::uint32_t selected_ = 0;
    std::uint32_t modifierFunction_ = 0;
    QNL_DriverKeyset* active_ = nullptr;
    std::string newEditorBundleID_;
};
