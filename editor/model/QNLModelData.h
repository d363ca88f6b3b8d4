// QNLModelData: the editor's whole document: the ordered keyset list
// (keyset 0 is the default keyset), the editor's selection, the surface's
// address and port, the one-touch-record default and, in the console's
// VYR7100ModelData, the statuses of the three expander units that can also
// work alone.
//
// The model owns its keysets. The list is never empty: the last keyset
// cannot be deleted, and an archive without usable keysets keeps the
// default keyset. Keyset-index operations outside the list answer none or
// do nothing. The selected keyset index always lies in the list.
//
// The process-wide default model is the one created last (fresh or from an
// archive) that still lives; setDefaultModelData() changes it and
// resetDefaultModelData() forgets it (tests). Main thread only.
#pragma once

#include "editor/model/QNLKeyset.h"
#include "editor/model/WeakHandle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class PlistDictionary;
}

namespace editor {

class QNLAction;
class QNLControl;
class QNLLayer;

class QNLModelData {
public:
    static QNLModelData* defaultModelData();
    static void setDefaultModelData(QNLModelData* model);
    static void resetDefaultModelData();

    virtual ~QNLModelData();
    QNLModelData(const QNLModelData&) = delete;
    QNLModelData& operator=(const QNLModelData&) = delete;

    // Writes the model archive (the dictionary stored under "QNLModelData").
    virtual void writeTo(platform::PlistDictionary& archive) const;

    // Keyset list; -1 means that no keyset qualifies.
    std::int32_t numberOfKeysets() const { return std::int32_t(keysets_.size()); }
    QNLKeyset* keysetAtIndex(std::int32_t index) const;
    QNLKeyset* selectedKeyset() const { return keysetAtIndex(selectedKeysetIndex_); }
    std::int32_t indexOfKeysetWithSignature(std::uint32_t signature) const;
    // A bundle identifier of "" (no application bundle) matches nothing.
    std::int32_t indexOfKeysetWithBundleID(std::string_view bundleID) const;
    std::int32_t indexOfKeysetWithName(std::string_view name) const;
    std::int32_t appPortInUse(std::uint32_t port) const;

    void addKeyset(std::unique_ptr<QNLKeyset> keyset);
    QNLKeyset* addKeysetWithNameAndSignature(std::string name, std::uint32_t signature);
    QNLKeyset* addKeysetWithNameSignatureAndBundleID(std::string name, std::uint32_t signature, std::string bundleID);
    QNLKeyset* addKeysetWithNameSignatureBundleIDAndIcon(std::string name, std::uint32_t signature,
                                                         std::string bundleID, std::optional<KeysetIcon> icon);
    QNLKeyset* addKeysetWithNameSignatureAndIcon(std::string name, std::uint32_t signature,
                                                 std::optional<KeysetIcon> icon);
    // The index is clamped to 0 to the count (append).
    void insertKeysetAtIndex(std::unique_ptr<QNLKeyset> keyset, std::int32_t index);
    // Removes and returns the keyset; none (and nothing changes) for an
    // index outside the list or the only keyset. The selection moves back
    // into the list when it pointed past the end.
    std::unique_ptr<QNLKeyset> deleteKeysetAtIndex(std::int32_t index);
    std::unique_ptr<QNLKeyset> deleteCurrentKeyset() { return deleteKeysetAtIndex(selectedKeysetIndex_); }
    // Puts `keyset` in place of the one at the index and returns the one
    // it replaced; for an index outside the list nothing changes and
    // `keyset` comes back.
    std::unique_ptr<QNLKeyset> replaceKeysetAtIndexWithKeyset(std::int32_t index, std::unique_ptr<QNLKeyset> keyset);
    // Replaces the keyset matching `keyset` (by bundle identifier when it
    // has no signature, else by signature); returns the replaced keyset, or
    // `keyset` itself when none matches.
    std::unique_ptr<QNLKeyset> replaceMatchingKeyset(std::unique_ptr<QNLKeyset> keyset);

    // Keyset factories (hooks; the base logs and gives none). Each new
    // keyset has this model as owner and is not in the list.
    virtual std::unique_ptr<QNLKeyset> createKeysetWithNameAndSignature(std::string name, std::uint32_t signature);
    virtual std::unique_ptr<QNLKeyset> createKeysetWithNameSignatureAndBundleID(std::string name,
                                                                                std::uint32_t signature,
                                                                                std::string bundleID);
    virtual std::unique_ptr<QNLKeyset> createKeysetFromArchive(const platform::PlistDictionary& archive);
    virtual std::unique_ptr<QNLKeyset> createKeysetWithPropertiesOfKeyset(const QNLKeyset& keyset);

    // Selection. The keyset index is clamped to the list; the others are
    // stored as given and clamped where they are used.
    std::int32_t selectedKeysetIndex() const { return selectedKeysetIndex_; }
    void setSelectedKeysetIndex(std::int32_t index);
    std::int32_t selectedLayerIndex() const { return selectedLayerIndex_; }
    void setSelectedLayerIndex(std::int32_t index) { selectedLayerIndex_ = index; }
    std::int32_t selectedGroupIndex() const { return selectedGroupIndex_; }
    void setSelectedGroupIndex(std::int32_t index) { selectedGroupIndex_ = index; }
    std::int32_t selectedControlIndex() const { return selectedControlIndex_; }
    void setSelectedControlIndex(std::int32_t index) { selectedControlIndex_ = index; }
    std::int32_t selectedDisplayGroupIndex() const { return selectedDisplayGroupIndex_; }
    void setSelectedDisplayGroupIndex(std::int32_t index) { selectedDisplayGroupIndex_ = index; }
    std::int32_t selectedDisplayControlIndex() const { return selectedDisplayControlIndex_; }
    void setSelectedDisplayControlIndex(std::int32_t index) { selectedDisplayControlIndex_ = index; }
    void setSelectedDisplayGroup(std::int32_t display, std::int32_t group);
    void selectedDisplayGroup(std::int32_t& display, std::int32_t& group) const
    {
        display = selectedDisplayControlIndex_;
        group = selectedDisplayGroupIndex_;
    }

    QNLLayer* selectedLayer() const;
    // None for a keyset index outside the list; layer, group and index are
    // clamped as the keyset and layer clamp them.
    QNLControl* controlForKeysetLayerGroupAtIndex(std::int32_t keyset, std::int32_t layer, std::int32_t group,
                                                  std::int32_t index) const;
    QNLControl* displayForKeysetLayerGroupAtIndex(std::int32_t keyset, std::int32_t layer, std::int32_t group,
                                                  std::int32_t index) const;
    QNLControl* selectedControl() const;
    QNLControl* selectedDisplay() const;
    const QNLAction* selectedControlAction() const;
    // The control stores a copy of the action.
    void setSelectedControlAction(const QNLAction* action);
    void setSelectedControlUserName(std::string userName);
    void setActionForControlInKeysetLayerGroupAtIndex(const QNLAction* action, std::int32_t keyset,
                                                      std::int32_t layer, std::int32_t group, std::int32_t index);

    // Settings.
    bool oneTouchRecordDefault() const { return oneTouchRecordDefault_; }
    void setOneTouchRecordDefault(bool on) { oneTouchRecordDefault_ = on; }
    // None: no address (nothing is archived for it).
    const std::optional<std::string>& ipAddress() const { return ipAddress_; }
    void setIpAddress(std::optional<std::string> address) { ipAddress_ = std::move(address); }
    std::uint32_t ethernetPort() const { return ethernetPort_; }
    void setEthernetPort(std::uint32_t port) { ethernetPort_ = port; }

    WeakHandle<QNLModelData> weakHandle() const { return anchor_.handle(); }

protected:
    // `init` of the base: becomes the default model; no keysets yet.
    QNLModelData();
    // Reads the base keys; the list is replaced by the archived keysets
    // when at least one of them is a dictionary.
    void readArchive(const platform::PlistDictionary& archive);
    std::vector<std::unique_ptr<QNLKeyset>>& mutableKeysets() { return keysets_; }

private:
    bool oneTouchRecordDefault_ = false;
    std::int32_t selectedKeysetIndex_ = 0;
    std::int32_t selectedLayerIndex_ = 0;
    std::int32_t selectedGroupIndex_ = 0;
    std::int32_t selectedControlIndex_ = 0;
    std::int32_t selectedDisplayGroupIndex_ = 0;
    std::int32_t selectedDisplayControlIndex_ = 0;
    std::uint32_t ethernetPort_ = 23;
    std::optional<std::string> ipAddress_;
    std::vector<std::unique_ptr<QNLKeyset>> keysets_;
    WeakAnchor<QNLModelData> anchor_ { this };
};

class VYR7100ModelData : public QNLModelData {
public:
    // A fresh model with the default keyset.
    static std::unique_ptr<VYR7100ModelData> create();
    // A model from its archive dictionary, completed where it is damaged.
    static std::unique_ptr<VYR7100ModelData> createWithArchive(const platform::PlistDictionary& archive);

    std::int32_t irisyneStatus() const { return irisyneStatus_; }
    void setIrisyneStatus(std::int32_t status) { irisyneStatus_ = status; }
    std::int32_t wayvernStatus() const { return wayvernStatus_; }
    void setWayvernStatus(std::int32_t status) { wayvernStatus_ = status; }
    std::int32_t framoraStatus() const { return framoraStatus_; }
    void setFramoraStatus(std::int32_t status) { framoraStatus_ = status; }

    void writeTo(platform::PlistDictionary& archive) const override;

    std::unique_ptr<QNLKeyset> createKeysetWithNameAndSignature(std::string name, std::uint32_t signature) override;
    std::unique_ptr<QNLKeyset> createKeysetWithNameSignatureAndBundleID(std::string name, std::uint32_t signature,
                                                                        std::string bundleID) override;
    std::unique_ptr<QNLKeyset> createKeysetFromArchive(const platform::PlistDictionary& archive) override;
    std::unique_ptr<QNLKeyset> createKeysetWithPropertiesOfKeyset(const QNLKeyset& keyset) override;

private:
    VYR7100ModelData();

    std::int32_t irisyneStatus_ = 0;
    std::int32_t wayvernStatus_ = 0;
    std::int32_t framoraStatus_ = 0;
};

} // namespace editor
