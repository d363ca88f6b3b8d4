/*
 * Keeps the ordered list of keysets, the connection settings and the current selection, and reads
 * and writes the list and settings as a property list. The selection is held as indexes, not
 * pointers, and is resolved from keyset down to control on each call, so it follows when a keyset
 * is replaced. The base class manages the list but leaves making keysets to virtual hooks, which
 * VYR7100ModelData answers with keysets that name it as owner. Constructing a model makes it the
 * default one, and its destructor gives that role up.
 */
#include "editor/model/QNLModelData.h"

#include "editor/model/QNLControl.h"
#include "editor/model/QNLLayer.h"
#include "ipc/ArchiveKeys.h"
#include "platform/base/CurrentInstance.h"
#include "platform/log/Log.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/Plist.h"

#include <algorithm>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

constexpr const char* kDefaultAddress = "192.168.1.250";
constexpr std::uint32_t kDefaultPort = 23;
constexpr std::size_t kInitialKeysetCapacity = 5;

using Current = platform::CurrentInstance<QNLModelData>;

// Two values count as no signature, 0 and the unknown code. Such keysets are matched by bundle
// identifier or name instead.
bool hasNoSignature(std::uint32_t signature) { return signature == 0 || signature == platform::kUnknownSignature; }

std::unique_ptr<QNLKeyset> mustOverride(const char* line)
{
    // The line goes in as an argument, not as the format, so a percent sign in it would be printed
    // as it is.
    platform::log::error("%s", line);
    return nullptr;
}

} // namespace

// --- default model

QNLModelData* QNLModelData::defaultModelData() { return Current::get(); }

void QNLModelData::setDefaultModelData(QNLModelData* model) { Current::set(model); }

void QNLModelData::resetDefaultModelData() { Current::set(nullptr); }

// --- QNLModelData

QNLModelData::QNLModelData() : ethernetPort_(kDefaultPort), ipAddress_(kDefaultAddress) { Current::set(this); }

QNLModelData::~QNLModelData()
{
    // Keysets go first, while the model they name still exists.
    keysets_.clear();
    Current::release(this);
}

void QNLModelData::writeTo(PlistDictionary& archive) const
{
    archive.set(archive_keys::model::kOneTouchDefault, Plist::integer(oneTouchRecordDefault_ ? 1 : 0));
    // Without an address the key is left out, and a later read then keeps the address the reading
    // model already has.
    if (ipAddress_)
        archive.set(archive_keys::preferences::kAddress, Plist::string(*ipAddress_));
    archive.set(archive_keys::preferences::kEthernetPort, Plist::integer(ethernetPort_));
    PlistArray keysets;
    keysets.reserve(keysets_.size());
    // The order of the list is the order in the archive, so keyset indexes survive writing and
    // reading.
    for (const auto& keyset : keysets_) {
        PlistDictionary d;
        keyset->writeTo(d);
        keysets.emplace_back(std::move(d));
    }
    archive.set(archive_keys::model::kKeysets, std::move(keysets));
}

// Absent entries are treated in two ways: the one-touch flag falls back to false, while address,
// port and keysets keep their present values.
void QNLModelData::readArchive(const PlistDictionary& archive)
{
    // Any non-zero value is set, as the driver reads the flag.
    oneTouchRecordDefault_ = archive.boolean(archive_keys::model::kOneTouchDefault).value_or(false);
    if (const std::string* address = archive.string(archive_keys::preferences::kAddress))
        ipAddress_ = *address;
    if (auto port = archive.number<std::uint32_t>(archive_keys::preferences::kEthernetPort))
        ethernetPort_ = *port;
    const PlistArray* keysets = archive.array(archive_keys::model::kKeysets);
    if (!keysets)
        return;
    // The keysets are gathered in a separate list, so the present ones stay in place until it is
    // known that at least one could be read.
    std::vector<std::unique_ptr<QNLKeyset>> read;
    read.reserve(keysets->size());
    for (const Plist& element : *keysets) {
        // Elements that are not dictionaries are skipped, as the driver
        // skips them, so both count the same keyset indexes.
        const PlistDictionary* d = element.asDictionary();
        if (!d)
            continue;
        // An entry that yields no keyset is dropped, and the ones after it move up by one.
        if (auto keyset = createKeysetFromArchive(*d))
            read.push_back(std::move(keyset));
    }
    // An archive with an empty or unusable list leaves the present keysets alone, so reading never
    // empties the model. Otherwise the old keysets are destroyed here, and pointers to them end
    // with them.
    if (!read.empty())
        keysets_ = std::move(read);
}

QNLKeyset* QNLModelData::keysetAtIndex(std::int32_t index) const
{
    // Null for an index out of range is relied on by the callers: the -1 of a failed search can be
    // passed straight in and finds nothing.
    if (index < 0 || index >= numberOfKeysets())
        return nullptr;
    return keysets_[index].get();
}

std::int32_t QNLModelData::indexOfKeysetWithSignature(std::uint32_t signature) const
{
    // The first match wins. A signature of 0 is not special here, so replaceMatchingKeyset filters
    // it out before it calls this.
    for (std::int32_t i = 0; i < numberOfKeysets(); ++i)
        if (keysets_[i]->signature() == signature)
            return i;
    return -1;
}

std::int32_t QNLModelData::indexOfKeysetWithBundleID(std::string_view bundleID) const
{
    // "" is how a keyset says that its application has no bundle
    // identifier: it matches nothing, so that importing the keyset of such
    // an application never replaces the default keyset or a signature
    // keyset.
    if (bundleID.empty())
        return -1;
    // The identifier is optional, so it is tested before it is read; keysets without one are
    // passed over.
    for (std::int32_t i = 0; i < numberOfKeysets(); ++i)
        if (keysets_[i]->bundleID() && *keysets_[i]->bundleID() == bundleID)
            return i;
    return -1;
}

std::int32_t QNLModelData::indexOfKeysetWithName(std::string_view name) const
{
    // A keyset with a real signature is identified by that, so one that merely shares the name is
    // not reported.
    for (std::int32_t i = 0; i < numberOfKeysets(); ++i)
        if (hasNoSignature(keysets_[i]->signature()) && keysets_[i]->name() == name)
            return i;
    return -1;
}

std::int32_t QNLModelData::appPortInUse(std::uint32_t port) const
{
    // A port stored in a keyset that does not connect through Ethernet does not count as taken.
    for (std::int32_t i = 0; i < numberOfKeysets(); ++i)
        if (keysets_[i]->connectViaEthernet() && keysets_[i]->ethernetPort() == port)
            return i;
    return -1;
}

void QNLModelData::addKeyset(std::unique_ptr<QNLKeyset> keyset)
{
    // The searches and writeTo use each entry without a null test, so a null must not get into the
    // list.
    if (keyset)
        keysets_.push_back(std::move(keyset));
}

QNLKeyset* QNLModelData::addKeysetWithNameAndSignature(std::string name, std::uint32_t signature)
{
    return addKeysetWithNameSignatureAndIcon(std::move(name), signature, std::nullopt);
}

QNLKeyset* QNLModelData::addKeysetWithNameSignatureAndBundleID(std::string name, std::uint32_t signature,
                                                               std::string bundleID)
{
    return addKeysetWithNameSignatureBundleIDAndIcon(std::move(name), signature, std::move(bundleID), std::nullopt);
}

QNLKeyset* QNLModelData::addKeysetWithNameSignatureBundleIDAndIcon(std::string name, std::uint32_t signature,
                                                                   std::string bundleID,
                                                                   std::optional<KeysetIcon> icon)
{
    // The hook may give nothing, as the base version does; then the list stays unchanged and the
    // caller gets null.
    auto keyset = createKeysetWithNameSignatureAndBundleID(std::move(name), signature, std::move(bundleID));
    if (!keyset)
        return nullptr;
    keyset->setIcon(std::move(icon));
    keysets_.push_back(std::move(keyset));
    // The list keeps ownership. The pointer stays good when the list grows, because only the
    // owning pointers move, not the keysets; it ends when the keyset is removed and destroyed.
    return keysets_.back().get();
}

QNLKeyset* QNLModelData::addKeysetWithNameSignatureAndIcon(std::string name, std::uint32_t signature,
                                                           std::optional<KeysetIcon> icon)
{
    auto keyset = createKeysetWithNameAndSignature(std::move(name), signature);
    if (!keyset)
        return nullptr;
    keyset->setIcon(std::move(icon));
    keysets_.push_back(std::move(keyset));
    return keysets_.back().get();
}

void QNLModelData::insertKeysetAtIndex(std::unique_ptr<QNLKeyset> keyset, std::int32_t index)
{
    if (!keyset)
        return;
    // The upper bound is the count itself, so an index past the end appends: with 3 keysets, 9
    // becomes 3, the end, and -2 becomes 0.
    const auto at = std::clamp(index, 0, numberOfKeysets());
    keysets_.insert(keysets_.begin() + at, std::move(keyset));
}

std::unique_ptr<QNLKeyset> QNLModelData::deleteKeysetAtIndex(std::int32_t index)
{
    // The last remaining keyset cannot be deleted, which keeps at least one for the selection to
    // name.
    if (!keysetAtIndex(index) || numberOfKeysets() == 1)
        return nullptr;
    // Ownership is taken out before the erase, which would otherwise destroy the keyset instead of
    // handing it to the caller.
    std::unique_ptr<QNLKeyset> removed = std::move(keysets_[index]);
    keysets_.erase(keysets_.begin() + index);
    // Clamps the selection to the shorter list: with 3 keysets and the last selected, index 2
    // becomes 1 after a delete. A selection still in range keeps its number.
    setSelectedKeysetIndex(selectedKeysetIndex_);
    return removed;
}

std::unique_ptr<QNLKeyset> QNLModelData::replaceKeysetAtIndexWithKeyset(std::int32_t index,
                                                                       std::unique_ptr<QNLKeyset> keyset)
{
    // On failure the caller gets its own keyset back, so it is not lost. A caller that must tell
    // this from success has to compare the result with what it passed in.
    if (!keyset || !keysetAtIndex(index))
        return keyset;
    // After the swap the parameter holds the old keyset, which is returned. Count and positions
    // stay the same, so the selection needs no change.
    std::swap(keysets_[index], keyset);
    return keyset;
}

std::unique_ptr<QNLKeyset> QNLModelData::replaceMatchingKeyset(std::unique_ptr<QNLKeyset> keyset)
{
    if (!keyset)
        return nullptr;
    std::int32_t index = -1;
    // A real signature decides alone; the bundle identifier is tried only without one. With
    // neither, the index stays -1 and the replacement below hands the keyset back.
    if (hasNoSignature(keyset->signature()))
        index = keyset->bundleID() ? indexOfKeysetWithBundleID(*keyset->bundleID()) : -1;
    else
        index = indexOfKeysetWithSignature(keyset->signature());
    // The index is settled in the statements above because the keyset must still be readable for
    // the search; here it is moved away.
    return replaceKeysetAtIndexWithKeyset(index, std::move(keyset));
}

std::unique_ptr<QNLKeyset> QNLModelData::createKeysetWithNameAndSignature(std::string, std::uint32_t)
{
    return mustOverride("QNLModelData subclasses must override createKeysetWithName:andSignature:");
}

std::unique_ptr<QNLKeyset> QNLModelData::createKeysetWithNameSignatureAndBundleID(std::string, std::uint32_t,
                                                                                  std::string)
{
    return mustOverride("QNLModelData subclasses must override createKeysetWithName:signature:andBundleID:");
}

std::unique_ptr<QNLKeyset> QNLModelData::createKeysetFromArchive(const PlistDictionary&)
{
    return mustOverride("QNLModelData subclasses must override createKeysetFromArchive");
}

std::unique_ptr<QNLKeyset> QNLModelData::createKeysetWithPropertiesOfKeyset(const QNLKeyset&)
{
    return mustOverride("QNLModelData subclasses must override createKeysetWithPropertiesOfKeyset:");
}

void QNLModelData::setSelectedKeysetIndex(std::int32_t index)
{
    // The inner maximum keeps the upper bound at 0 for an empty list, since std::clamp needs
    // bounds in order. With 3 keysets, 5 becomes 2.
    selectedKeysetIndex_ = std::clamp(index, 0, std::max(numberOfKeysets() - 1, 0));
}

void QNLModelData::setSelectedDisplayGroup(std::int32_t display, std::int32_t group)
{
    // Both numbers are stored unchecked and are looked up only when selectedDisplay is called. The
    // selected control has its own pair of indexes.
    selectedDisplayControlIndex_ = display;
    selectedDisplayGroupIndex_ = group;
}

QNLLayer* QNLModelData::selectedLayer() const
{
    QNLKeyset* keyset = selectedKeyset();
    return keyset ? keyset->layerAtIndex(selectedLayerIndex_) : nullptr;
}

QNLControl* QNLModelData::controlForKeysetLayerGroupAtIndex(std::int32_t keyset, std::int32_t layer,
                                                            std::int32_t group, std::int32_t index) const
{
    QNLKeyset* k = keysetAtIndex(keyset);
    // Only the keyset index is checked here; layer, group and index go on to the keyset as they
    // are.
    return k ? k->controlForLayerGroupAtIndex(layer, group, index) : nullptr;
}

QNLControl* QNLModelData::displayForKeysetLayerGroupAtIndex(std::int32_t keyset, std::int32_t layer,
                                                            std::int32_t group, std::int32_t index) const
{
    QNLKeyset* k = keysetAtIndex(keyset);
    return k ? k->displayForLayerGroupAtIndex(layer, group, index) : nullptr;
}

QNLControl* QNLModelData::selectedControl() const
{
    return controlForKeysetLayerGroupAtIndex(selectedKeysetIndex_, selectedLayerIndex_, selectedGroupIndex_,
                                             selectedControlIndex_);
}

QNLControl* QNLModelData::selectedDisplay() const
{
    return displayForKeysetLayerGroupAtIndex(selectedKeysetIndex_, selectedLayerIndex_, selectedDisplayGroupIndex_,
                                             selectedDisplayControlIndex_);
}

const QNLAction* QNLModelData::selectedControlAction() const
{
    QNLControl* control = selectedControl();
    return control ? control->action() : nullptr;
}

void QNLModelData::setSelectedControlAction(const QNLAction* action)
{
    // Nothing happens when the selection leads to no control.
    if (QNLControl* control = selectedControl())
        control->setAction(action);
}

void QNLModelData::setSelectedControlUserName(std::string userName)
{
    if (QNLControl* control = selectedControl())
        control->setUserName(std::move(userName));
}

void QNLModelData::setActionForControlInKeysetLayerGroupAtIndex(const QNLAction* action, std::int32_t keyset,
                                                                std::int32_t layer, std::int32_t group,
                                                                std::int32_t index)
{
    if (QNLControl* control = controlForKeysetLayerGroupAtIndex(keyset, layer, group, index))
        control->setAction(action);
}

// --- VYR7100ModelData

VYR7100ModelData::VYR7100ModelData()
{
    // The model is the default before its first keyset is made, so code run while building that
    // keyset can already reach it through defaultModelData.
    setDefaultModelData(this);
    // Room for five without moving the list; it is no limit.
    mutableKeysets().reserve(kInitialKeysetCapacity);
    // Starting with one keyset means that a new model, or one whose archive yields none, still has
    // something to select. The keyset refers back to this model.
    mutableKeysets().push_back(VYR7100Keyset::createWithOwner(this));
}

std::unique_ptr<VYR7100ModelData> VYR7100ModelData::create()
{
    return std::unique_ptr<VYR7100ModelData>(new VYR7100ModelData());
}

std::unique_ptr<VYR7100ModelData> VYR7100ModelData::createWithArchive(const PlistDictionary& archive)
{
    auto model = create();
    // Reading waits until the object is complete. Called from the base constructor, it would reach
    // the base hooks, which log an error and make no keysets.
    model->readArchive(archive);
    // Makes this model the default even if something built during the read had set another.
    setDefaultModelData(model.get());
    // The three status values are read here and not in readArchive, so calling that alone leaves
    // them unchanged. An absent one becomes 0.
    model->irisyneStatus_ = archive.number<std::int32_t>(archive_keys::model::kIrisyneStatus).value_or(0);
    model->wayvernStatus_ = archive.number<std::int32_t>(archive_keys::model::kWayvernStatus).value_or(0);
    model->framoraStatus_ = archive.number<std::int32_t>(archive_keys::model::kFramoraStatus).value_or(0);
    return model;
}

void VYR7100ModelData::writeTo(PlistDictionary& archive) const
{
    // The base entries and the status values share one dictionary, so their keys must differ.
    QNLModelData::writeTo(archive);
    archive.set(archive_keys::model::kIrisyneStatus, Plist::integer(irisyneStatus_));
    archive.set(archive_keys::model::kWayvernStatus, Plist::integer(wayvernStatus_));
    archive.set(archive_keys::model::kFramoraStatus, Plist::integer(framoraStatus_));
}

std::unique_ptr<QNLKeyset> VYR7100ModelData::createKeysetWithNameAndSignature(std::string name,
                                                                              std::uint32_t signature)
{
    // The new keyset names this model as owner but is not in the list yet; the caller adds it.
    return VYR7100Keyset::createWithNameSignatureAndOwner(std::move(name), signature, this);
}

std::unique_ptr<QNLKeyset> VYR7100ModelData::createKeysetWithNameSignatureAndBundleID(std::string name,
                                                                                      std::uint32_t signature,
                                                                                      std::string bundleID)
{
    return VYR7100Keyset::createWithNameSignatureAppIDAndOwner(std::move(name), signature, std::move(bundleID), this);
}

std::unique_ptr<QNLKeyset> VYR7100ModelData::createKeysetFromArchive(const PlistDictionary& archive)
{
    return VYR7100Keyset::createFromArchiveWithOwner(archive, this);
}

std::unique_ptr<QNLKeyset> VYR7100ModelData::createKeysetWithPropertiesOfKeyset(const QNLKeyset& keyset)
{
    // The source keyset is only read, and the new one gets this model as its owner.
    return VYR7100Keyset::createWithPropertiesOfKeyset(keyset, this);
}

} // namespace editor
