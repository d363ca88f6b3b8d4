/*
 * Models a named set of layered control assignments for one application, including its archive
 * form and a four-character target id that other keysets should not share. The static creators all
 * go through make, which constructs the keyset, optionally deriving its id, and then builds fresh
 * layers; an archive or another keyset's properties are applied only after that. Reading replaces
 * those fresh layers one by one and then rebuilds the button groups. A group holds plain pointers
 * to buttons owned by layer 0, while each button holds its group's number, so every edit has to
 * update both sides.
 */
#include "editor/model/QNLKeyset.h"

#include "editor/model/LayoutTables.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNL_Constant_Server.h"
#include "editor/model/TargetIDRegistry.h"
#include "ipc/ArchiveKeys.h"
#include "platform/log/Log.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <string_view>

namespace editor {

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

constexpr std::uint32_t kDefaultSignature = platform::fourCC("----");

// Either value means the signature cannot serve as a target id, so createTargetID falls back on
// the bundle identifier.
bool hasNoSignature(std::uint32_t signature) { return signature == 0 || signature == platform::kUnknownSignature; }

// UTF-8 <-> code points, enough for the four characters of a candidate
// target id; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The leading bits give the number of continuation bytes: 110 means 1, 1110 means 2, 11110
        // means 3. A stray continuation byte or any other pattern gives -1 and is treated as
        // malformed.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0;
        // Each continuation byte must exist and start with the bits 10; it then adds six bits. For
        // C3 A9 the first byte leaves 3, and 3 shifted by six with 0x29 added gives 0xE9.
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                ok = false;
            else
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a malformed byte only one byte is skipped, so a valid character right behind it is
        // still decoded.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        // The reverse of decodeUtf8, with the length chosen by the size of the code point: 0xE9
        // takes the two-byte branch and becomes C3 A9.
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The first candidate: the last component of the bundle identifier, cut
// to four characters or padded with '-' to four.
std::u32string firstCandidate(std::string_view bundleID)
{
    // An identifier without a dot is used whole, and one that ends in a dot leaves nothing and
    // becomes "----". For "org.sample.ab" the result is "ab--".
    const auto dot = bundleID.rfind('.');
    std::u32string last = decodeUtf8(dot == std::string_view::npos ? bundleID : bundleID.substr(dot + 1));
    // Cut after decoding, so four means characters, not bytes, and a multi-byte character is never
    // split. The result has exactly four entries, which nextCandidate and createTargetID index
    // without a check.
    last.resize(std::min<std::size_t>(last.size(), 4));
    last.append(4 - last.size(), U'-');
    return last;
}

// Steps a candidate on through printable ASCII like an odometer, the last
// character fastest; a character outside that range moves to its start.
void nextCandidate(std::u32string& candidate)
{
    // Carries to the left only when a character wraps: "ab-~" becomes "ab.!". From "~~~~" every
    // position wraps and the search goes on at "!!!!".
    for (int p = 3; p >= 0; --p) {
        char32_t& c = candidate[p];
        // Resetting a character from outside the range counts as the whole step, so there is no
        // carry. This also brings back a character that createTargetID pushed past '~'.
        if (c < U'!' || c > U'~') {
            c = U'!';
            return;
        }
        if (c < U'~') {
            ++c;
            return;
        }
        c = U'!';
    }
}

// A missing key and a value that is not a string both read as an empty text.
std::string stringOrEmpty(const PlistDictionary& d, const char* key)
{
    const std::string* s = d.string(key);
    return s ? *s : std::string();
}

} // namespace

// --- QNLKeyset

QNLKeyset::QNLKeyset(std::string name, std::uint32_t signature, std::optional<std::string> bundleID,
                     QNLModelData* owner, TargetIDSetting targetID)
    : owner_(weakHandleTo(owner)), name_(std::move(name)), signature_(signature), bundleID_(std::move(bundleID))
{
    // Runs after the initialisers because deriving reads the signature, the bundle identifier and
    // the owner. With Later nothing is derived or registered, which leaves the id for the caller
    // to fill in.
    if (targetID == TargetIDSetting::Derive)
        createTargetID();
    // Only reserves room. The layers come from createLayers, which is virtual and would not reach
    // a subclass's version from this constructor.
    layers_.reserve(QNL_Constant_Server::kNumLayers);
}

// Destroying the owned layers needs the complete QNLLayer type, which is included above.
QNLKeyset::~QNLKeyset() = default;

// The owner is held through a weak handle, so owner() can give none; targetIDInUse checks for
// that.
void QNLKeyset::setOwner(QNLModelData* owner) { owner_ = weakHandleTo(owner); }

QNLLayer* QNLKeyset::layerAtIndex(std::int32_t index) const
{
    // Without this check the upper bound below would be -1, which is not a valid range for clamp.
    if (layers_.empty())
        return nullptr;
    // An index outside the range gives the nearest layer, not null: if the last layer is 3, then 7
    // gives layer 3 and -1 gives layer 0. Null therefore means that there are no layers.
    const auto last = std::min<std::int32_t>(QNL_Constant_Server::kNumLayers, std::int32_t(layers_.size())) - 1;
    return layers_[std::clamp(index, 0, last)].get();
}

QNLControl* QNLKeyset::controlForLayerGroupAtIndex(std::int32_t layer, std::int32_t group, std::int32_t index) const
{
    QNLLayer* l = layerAtIndex(layer);
    return l ? l->controlForGroupAtIndex(group, index) : nullptr;
}

QNLControl* QNLKeyset::displayForLayerGroupAtIndex(std::int32_t layer, std::int32_t group, std::int32_t index) const
{
    QNLLayer* l = layerAtIndex(layer);
    return l ? l->displayControlForGroupAtIndex(group, index) : nullptr;
}

void QNLKeyset::setAllControlsToActionMode(std::int32_t mode)
{
    for (auto& layer : layers_)
        layer->setAllControlsToActionMode(mode);
}

std::unique_ptr<QNLKeyset> QNLKeyset::copyWithoutEmulation() const
{
    // A subclass that does not override this gets a logged error and a null copy.
    platform::log::error("subclasses of QNLKeyset MUST override copyWithoutEmulation:");
    return nullptr;
}

bool QNLKeyset::copyToWithoutEmulation(QNLKeyset& target) const
{
    // The copy always leaves emulation mode, whatever this keyset uses. Name, signature, target id
    // and icon are not handled here; an override sets them on the target.
    target.emulationMode_ = 0;
    target.oneTouchRecord_ = oneTouchRecord_;
    target.connectViaEthernet_ = connectViaEthernet_;
    target.ethernetPort_ = ethernetPort_;
    target.bundleID_ = bundleID_;
    target.locked_ = locked_;
    // Fills layers the target already has and creates none, so the target must have been through
    // createLayers first.
    for (std::size_t i = 0; i < layers_.size() && i < target.layers_.size(); ++i)
        target.layers_[i]->copyFromLayerWithoutEmulation(*layers_[i]);
    return true;
}

bool QNLKeyset::targetIDInUse(std::uint32_t code) const
{
    // 0 means "no target id", which a derived id must never be.
    if (code == 0 || TargetIDRegistry::shared().contains(code))
        return true;
    if (QNLModelData* model = owner()) {
        for (std::int32_t i = 0; i < model->numberOfKeysets(); ++i) {
            const QNLKeyset* other = model->keysetAtIndex(i);
            // This keyset is left out, so that its own current id does not count as a clash.
            if (other != this && other->targetID() == code)
                return true;
        }
    }
    return false;
}

void QNLKeyset::createTargetID()
{
    // A usable signature becomes the id as it stands, without a check for other users. So does an
    // unusable one when there is no bundle identifier to derive from.
    targetID_ = signature_;
    if (hasNoSignature(signature_) && bundleID_) {
        std::u32string candidate = firstCandidate(*bundleID_);
        // Captures the candidate by reference, so each call encodes its current characters again.
        auto code = [&] { return platform::fourCharCodeFromString(encodeUtf8(candidate)); };
        // First tries to stay close to the name by raising one character per clash, left to right,
        // keeping earlier changes. "edit" goes to "fdit", "feit", "fejt" and then "feju".
        for (int p = 0; p < 4 && targetIDInUse(code()); ++p)
            ++candidate[p];
        // Printable ASCII holds 94^4 candidates; the search ends long before.
        for (long tries = 0; targetIDInUse(code()) && tries < 94L * 94 * 94 * 94; ++tries)
            nextCandidate(candidate);
        // Recomputed here because the candidate may have moved on since the first code was tested.
        targetID_ = code();
    }
    // Registered at once, so the next keyset that derives an id sees this one as taken.
    TargetIDRegistry::shared().registerID(targetID_);
}

void QNLKeyset::writeTo(PlistDictionary& archive) const
{
    archive.set(archive_keys::common::kName, Plist::string(name_));
    archive.set(archive_keys::keyset::kSignature, Plist::string(platform::fourCharCodeToString(signature_)));
    if (bundleID_)
        archive.set(archive_keys::keyset::kBundleID, Plist::string(*bundleID_));
    archive.set(archive_keys::keyset::kTargetID, Plist::string(platform::fourCharCodeToString(targetID_)));
    // Only an icon that itself came from an archive is written; one of any other origin is left
    // out of the output.
    if (icon_ && icon_->origin == KeysetIcon::Origin::Archive)
        archive.set(archive_keys::keyset::kIcon, Plist::data(icon_->bytes));
    archive.set(archive_keys::keyset::kEmulationMode, Plist::integer(emulationMode_));
    archive.set(archive_keys::keyset::kOneTouchRecord, Plist::integer(oneTouchRecord_ ? 1 : 0));
    archive.set(archive_keys::keyset::kConnectViaEthernet, Plist::integer(connectViaEthernet_ ? 1 : 0));
    archive.set(archive_keys::preferences::kEthernetPort, Plist::integer(ethernetPort_));
    archive.set(archive_keys::keyset::kLock, Plist::boolean(locked_));
    PlistArray layers;
    layers.reserve(layers_.size());
    // Layers beyond kNumLayers are not archived. Position in the array is the layer index that
    // readArchive passes on.
    for (std::size_t i = 0; i < layers_.size() && i < std::size_t(QNL_Constant_Server::kNumLayers); ++i) {
        PlistDictionary d;
        layers_[i]->writeTo(d);
        layers.emplace_back(std::move(d));
    }
    archive.set(archive_keys::keyset::kLayers, std::move(layers));
}

void QNLKeyset::readArchive(const PlistDictionary& archive)
{
    if (const std::string* targetID = archive.string(archive_keys::keyset::kTargetID)) {
        // Kept as archived, and registered so that no later keyset derives it.
        targetID_ = platform::fourCharCodeFromString(*targetID);
        TargetIDRegistry::shared().registerID(targetID_);
    } else {
        // Needs the signature and bundle identifier already in place; createFromArchiveWithOwner
        // passes both to the constructor before this read.
        createTargetID();
    }
    if (const platform::PlistData* icon = archive.data(archive_keys::keyset::kIcon))
        icon_ = KeysetIcon { KeysetIcon::Origin::Archive, *icon };
    emulationMode_ = archive.number<std::uint32_t>(archive_keys::keyset::kEmulationMode).value_or(0);
    oneTouchRecord_ = archive.boolean(archive_keys::keyset::kOneTouchRecord).value_or(false);
    connectViaEthernet_ = archive.boolean(archive_keys::keyset::kConnectViaEthernet).value_or(false);
    ethernetPort_ = archive.number<std::uint32_t>(archive_keys::preferences::kEthernetPort).value_or(0);
    // Unlike the flags above, which fall back to off, a missing lock entry leaves the current
    // setting.
    if (auto lock = archive.boolean(archive_keys::keyset::kLock))
        locked_ = *lock;
    if (const PlistArray* layers = archive.array(archive_keys::keyset::kLayers)) {
        // Only replaces layers that already exist, so createLayers must have run. Extra archived
        // layers are ignored, and a short list leaves the remaining fresh layers in place.
        for (std::size_t i = 0; i < layers->size() && i < layers_.size(); ++i) {
            // A layer element that is not a dictionary leaves the fresh layer.
            if (const PlistDictionary* layer = (*layers)[i].asDictionary())
                layers_[i] = createLayerFromArchiveIndex(*layer, std::int32_t(i));
        }
    }
}

// Reached when a subclass does not supply its own version; it logs an error and leaves the keyset
// without layers.
void QNLKeyset::createLayers() { platform::log::error("Must Override!"); }

// An override must return a layer: readArchive stores the result straight into layers_, and other
// methods use those entries without a null check.
std::unique_ptr<QNLLayer> QNLKeyset::createLayerFromArchiveIndex(const PlistDictionary&, std::int32_t)
{
    platform::log::error("QNLKeyset subclasses must override createLayerFromArchive");
    return nullptr;
}

void QNLKeyset::printMappings() const
{
    platform::log::error("\n%s\n", name_.c_str());
    // A name given by the user wins over the action's descriptor; a control with neither prints as
    // blank.
    auto describe = [](const QNLControl* c) {
        if (!c->userName().empty())
            return c->userName();
        const QNLAction* action = c->action();
        return action ? action->actionDescriptor().value_or("") : std::string();
    };
    // Layers are printed in pairs, 0 beside 1 and 2 beside 3, with one row for each control.
    for (std::int32_t first : { 0, 2 }) {
        const QNLLayer* a = layerAtIndex(first);
        const QNLLayer* b = layerAtIndex(first + 1);
        if (!a || !b)
            continue;
        for (std::size_t g = 0; g < a->groups().size(); ++g) {
            for (std::size_t i = 0; i < a->groups()[g].size(); ++i) {
                const QNLControl* ca = a->groups()[g][i].get();
                // The second layer is looked up by the first one's position and may have no
                // control there, in which case its two columns stay blank.
                const QNLControl* cb = b->controlForGroupAtIndex(std::int32_t(g), std::int32_t(i));
                platform::log::error("%s\t%s\t%s\t%s", ca->name().c_str(), describe(ca).c_str(),
                                     cb ? cb->name().c_str() : "", cb ? describe(cb).c_str() : "");
            }
        }
    }
}

// --- VYR7100Keyset

VYR7100Keyset::VYR7100Keyset(std::string name, std::uint32_t signature, std::optional<std::string> bundleID,
                             QNLModelData* owner, TargetIDSetting targetID)
    : QNLKeyset(std::move(name), signature, std::move(bundleID), owner, targetID)
{
}

std::unique_ptr<VYR7100Keyset> VYR7100Keyset::make(std::string name, std::uint32_t signature,
                                                   std::optional<std::string> bundleID, QNLModelData* owner,
                                                   TargetIDSetting targetID)
{
    // The constructor is called with a plain new; a unique_ptr takes the result at once, so the
    // keyset is released if createLayers throws.
    std::unique_ptr<VYR7100Keyset> keyset(
        new VYR7100Keyset(std::move(name), signature, std::move(bundleID), owner, targetID));
    // Must follow construction: the call is virtual, and the layers receive a pointer to this
    // keyset.
    keyset->createLayers();
    return keyset;
}

std::unique_ptr<VYR7100Keyset> VYR7100Keyset::createWithNameSignatureAppIDAndOwner(std::string name,
                                                                                   std::uint32_t signature,
                                                                                   std::optional<std::string> bundleID,
                                                                                   QNLModelData* owner)
{
    // Derives the id during construction, so it is registered before the caller gets the keyset.
    return make(std::move(name), signature, std::move(bundleID), owner, TargetIDSetting::Derive);
}

std::unique_ptr<VYR7100Keyset> VYR7100Keyset::createWithNameSignatureAndOwner(std::string name,
                                                                              std::uint32_t signature,
                                                                              QNLModelData* owner)
{
    return make(std::move(name), signature, std::string(), owner, TargetIDSetting::Derive);
}

std::unique_ptr<VYR7100Keyset> VYR7100Keyset::createWithOwner(QNLModelData* owner)
{
    return make("Default", kDefaultSignature, std::string(), owner, TargetIDSetting::Derive);
}

std::unique_ptr<VYR7100Keyset> VYR7100Keyset::createFromArchiveWithOwner(const PlistDictionary& archive,
                                                                         QNLModelData* owner)
{
    // Read before construction because the id derivation in readArchive depends on them. A missing
    // signature becomes 0, which counts as having none.
    const std::string* bundleID = archive.string(archive_keys::keyset::kBundleID);
    const std::string* signature = archive.string(archive_keys::keyset::kSignature);
    // Later keeps the constructor from deriving and registering an id that the archived one would
    // then replace.
    auto keyset = make(stringOrEmpty(archive, archive_keys::common::kName),
                       signature ? platform::fourCharCodeFromString(*signature) : 0,
                       bundleID ? std::optional<std::string>(*bundleID) : std::nullopt, owner, TargetIDSetting::Later);
    // Runs on a keyset that already has fresh layers, since reading only replaces existing ones.
    keyset->readArchive(archive);
    return keyset;
}

std::unique_ptr<VYR7100Keyset> VYR7100Keyset::createWithPropertiesOfKeyset(const QNLKeyset& source,
                                                                           QNLModelData* owner)
{
    // The source's target id is taken over, so none is derived here.
    auto keyset = make(source.name(), source.signature(), std::string(), owner, TargetIDSetting::Later);
    keyset->setBundleID(source.bundleID());
    keyset->setTargetID(source.targetID());
    keyset->setIcon(source.icon());
    keyset->setEmulationMode(source.emulationMode());
    keyset->setOneTouchRecord(source.oneTouchRecord());
    keyset->setConnectViaEthernet(source.connectViaEthernet());
    keyset->setEthernetPort(source.ethernetPort());
    // The source is known only as the base type, so the button reversal is carried over just when
    // it is this console's kind of keyset.
    if (const auto* console = dynamic_cast<const VYR7100Keyset*>(&source))
        keyset->reverseRBButtons_ = console->reverseRBButtons_;
    // Only properties are taken over: the layers are the fresh ones from make, and there are no
    // button groups.
    return keyset;
}

void VYR7100Keyset::createLayers()
{
    auto& layers = mutableLayers();
    layers.clear();
    for (std::int32_t i = 0; i < QNL_Constant_Server::kNumLayers; ++i)
        layers.push_back(VYR7100Layer::createWithIndexAndKeyset(i, this));
    // Groups point at buttons of the layers just destroyed, so they must go too.
    groups_.clear();
}

std::unique_ptr<QNLLayer> VYR7100Keyset::createLayerFromArchiveIndex(const PlistDictionary& archive,
                                                                     std::int32_t index)
{
    return VYR7100Layer::createFromArchiveWithIndexAndKeyset(archive, index, this);
}

void VYR7100Keyset::readArchive(const PlistDictionary& archive)
{
    // Must come first, because it replaces layer 0 and with it the buttons that readButtonGroups
    // is about to point at.
    QNLKeyset::readArchive(archive);
    if (auto reverse = archive.boolean(archive_keys::keyset::kReverseRBButtons))
        reverseRBButtons_ = *reverse;
    readButtonGroups(archive);
}

// Members come from layer 0's panel buttons. Indexes outside the group are
// skipped, and a button listed twice keeps its first group, so that every
// button is in at most one group.
void VYR7100Keyset::readButtonGroups(const PlistDictionary& archive)
{
    // Old groups are dropped even when the archive has no group list, so a read never mixes the
    // two.
    groups_.clear();
    const PlistArray* groups = archive.array(archive_keys::keyset::kButtonGroups);
    if (!groups)
        return;
    groups_.reserve(groups->size());
    std::vector<bool> listed(layout::kMaxControlsPerGroup, false);
    for (const Plist& element : *groups) {
        const PlistDictionary* d = element.asDictionary();
        if (!d)
            continue;
        // The number is the position in groups_, not in the archive. Elements that are not
        // dictionaries are skipped and the numbers close up: a dictionary, a string and a
        // dictionary give groups 0 and 1.
        const auto number = std::int32_t(groups_.size());
        FramoraButtonGroup group { stringOrEmpty(*d, archive_keys::common::kName), {} };
        if (const PlistArray* members = d->array(archive_keys::common::kButtonGroup)) {
            for (const Plist& member : *members) {
                // Read as 64 bits and checked before narrowing; otherwise 4294967296 would turn
                // into index 0 and pick a real button.
                const auto index = member.number<std::int64_t>();
                if (!index || *index < 0 || *index >= std::int64_t(listed.size()))
                    continue;
                QNLFramoraLCDButtonControl* button = panelButtonAt(std::int32_t(*index));
                // Checking for a button first means that an index with no panel button is never
                // marked as listed.
                if (!button || listed[*index])
                    continue;
                listed[*index] = true;
                button->setButtonGroup(number);
                group.members.push_back(button);
            }
        }
        // A group is kept even if none of its members could be used, so its name and number
        // survive.
        groups_.push_back(std::move(group));
    }
}

QNLFramoraLCDButtonControl* VYR7100Keyset::panelButtonAt(std::int32_t index) const
{
    const QNLLayer* layer = layerAtIndex(0);
    // A missing layer or panel group gives no button here, so callers need only one null check.
    if (!layer || layout::kFramoraLCDButtonGroup >= std::int32_t(layer->groups().size()))
        return nullptr;
    const auto& group = layer->groups()[layout::kFramoraLCDButtonGroup];
    if (index < 0 || std::size_t(index) >= group.size())
        return nullptr;
    // The cast also turns a control of some other type at this position into null.
    return dynamic_cast<QNLFramoraLCDButtonControl*>(group[index].get());
}

bool VYR7100Keyset::isOwnButton(const QNLFramoraLCDButtonControl* button) const
{
    // Selections may contain nulls or buttons of another keyset; grouping those would leave a
    // pointer that this keyset does not own.
    return button && button->keyset() == this;
}

const FramoraButtonGroup* VYR7100Keyset::framoraButtonGroupAt(std::int32_t group) const
{
    // The shared range check for the group methods. It also rejects -1, the number of a button
    // that is in no group.
    if (group < 0 || group >= numberOfFramoraGroups())
        return nullptr;
    return &groups_[group];
}

void VYR7100Keyset::createFramoraButtonGroupFromSelectionWithName(
    std::span<QNLFramoraLCDButtonControl* const> selection, std::string name)
{
    // This is the position the new group will have once it is appended. The loop only takes
    // members out of other groups and never deletes a group, so the number stays right.
    const std::int32_t number = numberOfFramoraGroups();
    FramoraButtonGroup group { std::move(name), {} };
    for (QNLFramoraLCDButtonControl* button : selection) {
        // A button selected twice is skipped here. Its number would already be the new one, which
        // is not yet in groups_, so the removal below would do nothing and it would be listed
        // twice.
        if (!isOwnButton(button) || std::find(group.members.begin(), group.members.end(), button) != group.members.end())
            continue;
        // Leaving the old group first keeps a button in at most one. A group emptied this way
        // stays, with its number.
        if (button->buttonGroup() != -1)
            removeFramoraButtonFromGroup(button, button->buttonGroup());
        button->setButtonGroup(number);
        group.members.push_back(button);
    }
    // Appended even when no button qualified, so an empty selection makes an empty group.
    groups_.push_back(std::move(group));
}

void VYR7100Keyset::addSelectedFramoraButtonsToButtonGroupAt(std::span<QNLFramoraLCDButtonControl* const> selection,
                                                             std::int32_t group)
{
    if (!framoraButtonGroupAt(group))
        return;
    for (QNLFramoraLCDButtonControl* button : selection) {
        // Skipping current members also handles duplicates in the selection, because the first
        // pass has already set the number.
        if (!isOwnButton(button) || button->buttonGroup() == group)
            continue;
        if (button->buttonGroup() != -1)
            removeFramoraButtonFromGroup(button, button->buttonGroup());
        button->setButtonGroup(group);
        groups_[group].members.push_back(button);
    }
}

void VYR7100Keyset::removeSelectedFramoraButtonsFromGroups(std::span<QNLFramoraLCDButtonControl* const> selection)
{
    for (QNLFramoraLCDButtonControl* button : selection) {
        if (!isOwnButton(button))
            continue;
        // For an ungrouped button this passes -1, which the callee ignores, so no separate test is
        // needed.
        removeFramoraButtonFromGroup(button, button->buttonGroup());
        button->setButtonGroup(-1);
    }
}

void VYR7100Keyset::removeFramoraButtonFromGroup(QNLFramoraLCDButtonControl* button, std::int32_t group)
{
    if (!framoraButtonGroupAt(group))
        return;
    auto& members = groups_[group].members;
    // Changes only the member list. The button still carries its old number, and the caller has to
    // set the new one.
    members.erase(std::remove(members.begin(), members.end(), button), members.end());
}

void VYR7100Keyset::removeFramoraButtonGroup(std::int32_t group)
{
    if (!framoraButtonGroupAt(group))
        return;
    // Done while the member list still exists; after the erase there would be no way to find these
    // buttons.
    for (QNLFramoraLCDButtonControl* button : groups_[group].members)
        button->setButtonGroup(-1);
    groups_.erase(groups_.begin() + group);
    // The groups behind the gap move down by one, so their buttons need new numbers. Removing
    // group 1 of three turns group 2 into group 1.
    for (std::size_t j = group; j < groups_.size(); ++j)
        for (QNLFramoraLCDButtonControl* button : groups_[j].members)
            button->setButtonGroup(std::int32_t(j));
}

std::vector<std::uint32_t> VYR7100Keyset::framoraGroupMemberIDsForGroup(std::int32_t group) const
{
    std::vector<std::uint32_t> ids;
    // An unknown group gives an empty list, the same as a group without members.
    if (const FramoraButtonGroup* g = framoraButtonGroupAt(group))
        for (const QNLFramoraLCDButtonControl* button : g->members)
            ids.push_back(static_cast<std::uint32_t>(button->controlIndex()));
    return ids;
}

std::unique_ptr<QNLKeyset> VYR7100Keyset::copyWithoutEmulation() const
{
    // The copy takes this keyset's target id, so none is derived for it.
    auto copy = make(name(), signature(), bundleID(), owner(), TargetIDSetting::Later);
    // Fills the layers that make has just created and turns emulation off in the copy.
    copyToWithoutEmulation(*copy);
    copy->setIcon(icon());
    copy->setTargetID(targetID());
    copy->reverseRBButtons_ = reverseRBButtons_;
    for (const FramoraButtonGroup& group : groups_) {
        FramoraButtonGroup rebuilt { group.name, {} };
        // Buttons are looked up again in the copy by index, so its groups never point at this
        // keyset's controls. Members with no counterpart are dropped.
        for (const QNLFramoraLCDButtonControl* member : group.members)
            if (QNLFramoraLCDButtonControl* button = copy->panelButtonAt(member->controlIndex()))
                rebuilt.members.push_back(button);
        copy->groups_.push_back(std::move(rebuilt));
    }
    return copy;
}

void VYR7100Keyset::writeTo(PlistDictionary& archive) const
{
    QNLKeyset::writeTo(archive);
    archive.set(archive_keys::keyset::kReverseRBButtons, Plist::integer(reverseRBButtons_ ? 1 : 0));
    PlistArray groups;
    groups.reserve(groups_.size());
    for (const FramoraButtonGroup& group : groups_) {
        PlistArray members;
        members.reserve(group.members.size());
        // Members are stored as control indexes. Reading takes each number as a position in layer
        // 0's panel group, so the two must agree for a group to come back unchanged.
        for (const QNLFramoraLCDButtonControl* button : group.members)
            members.push_back(Plist::integer(button->controlIndex()));
        PlistDictionary d;
        d.set(archive_keys::common::kName, Plist::string(group.name));
        d.set(archive_keys::common::kButtonGroup, std::move(members));
        // Groups are written in number order and empty ones are included, so reading them back
        // gives each the same number.
        groups.emplace_back(std::move(d));
    }
    archive.set(archive_keys::keyset::kButtonGroups, std::move(groups));
}

} // namespace editor
