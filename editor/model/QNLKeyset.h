// QNLKeyset: everything the surface does for one target application: its
// identity (name, signature, bundle identifier, target id, icon), emulation
// mode, one-touch record, local TCP server flag and port, lock, and four
// layers. The console's VYR7100Keyset adds the R/B reversal and the button
// groups of the LCD-button panel.
//
// Keysets are made through VYR7100Keyset's factory functions (or the model
// root's hooks), which build the layers once the object exists. A keyset
// owns its layers; it names its model root weakly (the model may go first
// when a keyset is held elsewhere, e.g. for undo).
//
// The archive dictionary written by writeTo() is the unit stored in the
// model archive, the keyset file, the pasteboard and the driver messages.
// Reading completes damaged archives rather than rejecting them.
#pragma once

#include "editor/model/WeakHandle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class PlistDictionary;
}

namespace editor {

class QNLControl;
class QNLFramoraLCDButtonControl;
class QNLLayer;
class QNLModelData;

// The application's icon. Icons read from an archive are kept as the
// archived bytes, unread, and written back unchanged; an icon made here
// (an image file's bytes) lives in memory only and is never written under
// the archive's icon key, whose readers expect the other format.
struct KeysetIcon {
    enum class Origin { Archive, Image };
    Origin origin = Origin::Image;
    std::vector<std::uint8_t> bytes;
    bool operator==(const KeysetIcon&) const = default;
};

class QNLKeyset {
public:
    virtual ~QNLKeyset();
    QNLKeyset(const QNLKeyset&) = delete;
    QNLKeyset& operator=(const QNLKeyset&) = delete;

    QNLModelData* owner() const { return owner_.get(); }
    void setOwner(QNLModelData* owner);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::uint32_t signature() const { return signature_; }
    void setSignature(std::uint32_t signature) { signature_ = signature; }
    std::uint32_t targetID() const { return targetID_; }
    void setTargetID(std::uint32_t targetID) { targetID_ = targetID; }
    // None when the application has no bundle identifier ("" is one).
    const std::optional<std::string>& bundleID() const { return bundleID_; }
    void setBundleID(std::optional<std::string> bundleID) { bundleID_ = std::move(bundleID); }
    const std::optional<KeysetIcon>& icon() const { return icon_; }
    void setIcon(std::optional<KeysetIcon> icon) { icon_ = std::move(icon); }
    std::uint32_t emulationMode() const { return emulationMode_; }
    void setEmulationMode(std::uint32_t mode) { emulationMode_ = mode; }
    bool oneTouchRecord() const { return oneTouchRecord_; }
    void setOneTouchRecord(bool on) { oneTouchRecord_ = on; }
    bool connectViaEthernet() const { return connectViaEthernet_; }
    void setConnectViaEthernet(bool on) { connectViaEthernet_ = on; }
    bool locked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }
    std::uint32_t ethernetPort() const { return ethernetPort_; }
    void setEthernetPort(std::uint32_t port) { ethernetPort_ = port; }

    const std::vector<std::unique_ptr<QNLLayer>>& layers() const { return layers_; }
    // The index is clamped to the layers (negative: layer 0).
    QNLLayer* layerAtIndex(std::int32_t index) const;
    QNLControl* controlForLayerGroupAtIndex(std::int32_t layer, std::int32_t group, std::int32_t index) const;
    QNLControl* displayForLayerGroupAtIndex(std::int32_t layer, std::int32_t group, std::int32_t index) const;
    void setAllControlsToActionMode(std::int32_t mode);

    // A new keyset, owned by the caller and not in any list, equal to this
    // one except for its emulation assignments; the base logs and gives none.
    virtual std::unique_ptr<QNLKeyset> copyWithoutEmulation() const;
    // Fills `target` (a keyset of the same layout) from this one.
    bool copyToWithoutEmulation(QNLKeyset& target) const;

    // Derives the target id from the signature or the bundle identifier and
    // registers it; a derived id is unique among the registered ids and the
    // ids of the model's keysets.
    void createTargetID();

    virtual void writeTo(platform::PlistDictionary& archive) const;

    // Writes the keyset's control names and assignments to the log.
    void printMappings() const;

    WeakHandle<QNLKeyset> weakHandle() const { return anchor_.handle(); }

protected:
    enum class TargetIDSetting {
        Derive, // the designated initialiser derives and registers one
        Later, // the caller sets or derives it (archives, copies)
    };
    QNLKeyset(std::string name, std::uint32_t signature, std::optional<std::string> bundleID, QNLModelData* owner,
              TargetIDSetting targetID);

    // Hooks: four fresh layers; one layer from its archive.
    virtual void createLayers();
    virtual std::unique_ptr<QNLLayer> createLayerFromArchiveIndex(const platform::PlistDictionary& archive,
                                                                  std::int32_t index);
    // The base keys of the archive after the designated initialiser.
    virtual void readArchive(const platform::PlistDictionary& archive);
    std::vector<std::unique_ptr<QNLLayer>>& mutableLayers() { return layers_; }

private:
    bool targetIDInUse(std::uint32_t code) const;

    WeakHandle<QNLModelData> owner_;
    std::string name_;
    std::uint32_t signature_;
    std::uint32_t targetID_ = 0;
    std::optional<std::string> bundleID_;
    std::optional<KeysetIcon> icon_;
    std::uint32_t emulationMode_ = 0;
    bool oneTouchRecord_ = false;
    bool connectViaEthernet_ = false;
    bool locked_ = false;
    std::uint32_t ethernetPort_ = 49152;
    std::vector<std::unique_ptr<QNLLayer>> layers_;
    WeakAnchor<QNLKeyset> anchor_ { this };
};

// One button group of the panel: its name and its members, buttons of
// layer 0's panel group of the keyset that holds the group.
struct FramoraButtonGroup {
    std::string name;
    std::vector<QNLFramoraLCDButtonControl*> members;
};

class VYR7100Keyset : public QNLKeyset {
public:
    // `initWithName:signature:appID:andOwner:`: the designated initialiser.
    static std::unique_ptr<VYR7100Keyset> createWithNameSignatureAppIDAndOwner(std::string name,
                                                                               std::uint32_t signature,
                                                                               std::optional<std::string> bundleID,
                                                                               QNLModelData* owner);
    // Bundle identifier "".
    static std::unique_ptr<VYR7100Keyset> createWithNameSignatureAndOwner(std::string name, std::uint32_t signature,
                                                                          QNLModelData* owner);
    // The default keyset: "Default", '----', "".
    static std::unique_ptr<VYR7100Keyset> createWithOwner(QNLModelData* owner);
    static std::unique_ptr<VYR7100Keyset> createFromArchiveWithOwner(const platform::PlistDictionary& archive,
                                                                     QNLModelData* owner);
    // A fresh keyset (fresh layers, no button groups) with this one's
    // identity and settings except lock: the Set All Controls keyset.
    static std::unique_ptr<VYR7100Keyset> createWithPropertiesOfKeyset(const QNLKeyset& source, QNLModelData* owner);

    bool reverseRBButtons() const { return reverseRBButtons_; }
    void setReverseRBButtons(bool on) { reverseRBButtons_ = on; }

    // Button groups; a group number outside the list names no group and an
    // operation on it does nothing. Buttons not of this keyset are ignored.
    std::int32_t numberOfFramoraGroups() const { return std::int32_t(groups_.size()); }
    const FramoraButtonGroup* framoraButtonGroupAt(std::int32_t group) const;
    void createFramoraButtonGroupFromSelectionWithName(std::span<QNLFramoraLCDButtonControl* const> selection,
                                                       std::string name);
    void addSelectedFramoraButtonsToButtonGroupAt(std::span<QNLFramoraLCDButtonControl* const> selection,
                                                  std::int32_t group);
    void removeSelectedFramoraButtonsFromGroups(std::span<QNLFramoraLCDButtonControl* const> selection);
    // Takes the button out of the group's members; its own group number
    // stays as it is.
    void removeFramoraButtonFromGroup(QNLFramoraLCDButtonControl* button, std::int32_t group);
    void removeFramoraButtonGroup(std::int32_t group);
    // The members' control indexes in member order; empty for a missing group.
    std::vector<std::uint32_t> framoraGroupMemberIDsForGroup(std::int32_t group) const;

    std::unique_ptr<QNLKeyset> copyWithoutEmulation() const override;
    void writeTo(platform::PlistDictionary& archive) const override;

protected:
    void createLayers() override;
    std::unique_ptr<QNLLayer> createLayerFromArchiveIndex(const platform::PlistDictionary& archive,
                                                          std::int32_t index) override;
    void readArchive(const platform::PlistDictionary& archive) override;

private:
    VYR7100Keyset(std::string name, std::uint32_t signature, std::optional<std::string> bundleID, QNLModelData* owner,
                  TargetIDSetting targetID);
    static std::unique_ptr<VYR7100Keyset> make(std::string name, std::uint32_t signature,
                                               std::optional<std::string> bundleID, QNLModelData* owner,
                                               TargetIDSetting targetID);
    QNLFramoraLCDButtonControl* panelButtonAt(std::int32_t index) const;
    bool isOwnButton(const QNLFramoraLCDButtonControl* button) const;
    void readButtonGroups(const platform::PlistDictionary& archive);

    bool reverseRBButtons_ = false;
    std::vector<FramoraButtonGroup> groups_;
};

} // namespace editor
