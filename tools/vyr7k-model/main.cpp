// vyr7k-model: makes a default model archive or a keyset file, reads one
// and writes it back, or prints its summary.
//
//   vyr7k-model new FILE
//   vyr7k-model keyset new NAME SIGNATURE BUNDLEID FILE
//   vyr7k-model dump FILE (each control's action type and descriptor, and
//                         each display's preview text)
//   vyr7k-model roundtrip IN OUT
//   vyr7k-model action FILE KEYSET LAYER GROUP CONTROL ACTION
//                         (sets the action of that control, by data group
//                         and index, from the XML action dictionary in
//                         file ACTION, and writes FILE back)
//   vyr7k-model domain FILE --address A --port P [--keyset NAME SIGNATURE BUNDLEID]...
//                         (an editor's preferences domain: the surface's
//                         address and port, and a model of the default
//                         keyset and the keysets named, in that order)
//
// A dictionary with "QNLKeysets" is a model archive, one with
// "QNLModelData" an editor's preferences domain that holds one; any other
// dictionary is a keyset. Errors are one line on stderr and a non-zero exit.
#include "editor/model/KeysetFile.h"
#include "editor/model/QNLControl.h"
#include "editor/model/QNLDisplayAction.h"
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLLayer.h"
#include "editor/model/QNLModelData.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "editor/model/QNL_Constant_Server.h"
#include "ipc/ArchiveKeys.h"
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistIO.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using editor::QNLKeyset;
using editor::QNLModelData;
using editor::VYR7100ModelData;
using platform::Plist;
using platform::PlistDictionary;

constexpr const char* kUsage = "usage: vyr7k-model new FILE | keyset new NAME SIGNATURE BUNDLEID FILE | dump FILE | "
                               "roundtrip IN OUT | action FILE KEYSET LAYER GROUP CONTROL ACTION | domain FILE --address A --port P [--keyset NAME SIGNATURE BUNDLEID]...";

int fail(const std::string& message)
{
    std::fprintf(stderr, "vyr7k-model: %s\n", message.c_str());
    return 1;
}

int usage()
{
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
}

bool write(const std::string& path, PlistDictionary archive)
{
    return platform::plist::writeFileAtomic(path, Plist(std::move(archive)));
}

// What a file holds: a model archive or one keyset's archive. A keyset
// file's keyset is the only keyset of a new model, so that what it shows
// that depends on the model's keysets comes from it.
struct Document {
    std::unique_ptr<VYR7100ModelData> model;
    QNLKeyset* keyset = nullptr;            // the model's, for a keyset file
    std::optional<PlistDictionary> domain;  // the rest of a preferences domain
};

platform::Expected<Document> readDocument(const std::string& path)
{
    auto file = platform::plist::readFile(path);
    if (!file)
        return platform::Error { file.error() };
    const PlistDictionary* archive = file->asDictionary();
    if (!archive)
        return platform::Error { path + ": the root is not a dictionary" };
    Document doc;
    if (const PlistDictionary* model = archive->dictionary(archive_keys::preferences::kModelData)) {
        doc.model = VYR7100ModelData::createWithArchive(*model);
        doc.domain = *archive;
    } else if (archive->contains(archive_keys::model::kKeysets)) {
        doc.model = VYR7100ModelData::createWithArchive(*archive);
    } else {
        doc.model = VYR7100ModelData::create();
        std::unique_ptr<QNLKeyset> keyset = doc.model->createKeysetFromArchive(*archive);
        doc.keyset = keyset.get();
        (void)doc.model->replaceKeysetAtIndexWithKeyset(0, std::move(keyset));
    }
    return doc;
}

std::string code(std::uint32_t c) { return "'" + platform::fourCharCodeToString(c) + "'"; }

// A text in quotes on one line: line feeds print as \n, so that every
// control keeps to one line whatever its names hold.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char ch : text)
        out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return out + "\"";
}

// Prints keyset `number` of the model. Previews of control names show the
// selected keyset's names, as the editor does, so the keyset printed is
// selected while it prints.
void dumpKeyset(QNLModelData& model, std::int32_t number)
{
    model.setSelectedKeysetIndex(number);
    const QNLKeyset& k = *model.keysetAtIndex(number);
    std::printf("keyset %d %s signature %s target %s bundle %s emulation %u port %u\n", number,
                quoted(k.name()).c_str(), code(k.signature()).c_str(), code(k.targetID()).c_str(),
                k.bundleID() ? quoted(*k.bundleID()).c_str() : "none", k.emulationMode(), k.ethernetPort());
    for (const auto& layer : k.layers()) {
        std::printf(" layer %d groups", layer->index());
        for (const auto& g : layer->groups())
            std::printf(" %zu", g.size());
        std::printf(" displays");
        for (const auto& g : layer->displayGroups())
            std::printf(" %zu", g.size());
        std::printf("\n");
        for (const auto* groups : { &layer->groups(), &layer->displayGroups() }) {
            const char* kind = groups == &layer->groups() ? "control" : "display";
            for (const auto& group : *groups) {
                for (const auto& c : group) {
                    std::string action = "none";
                    if (const editor::QNLAction* a = c->action()) {
                        char type[16];
                        std::snprintf(type, sizeof type, "0x%x", unsigned(a->actionType()));
                        action = std::string(type) + " " + quoted(a->actionDescriptor().value_or(""));
                        // What the editor's picture of the display shows.
                        if (c->isDisplay()) {
                            const auto preview = editor::previewText(a);
                            action += " preview " + (preview ? quoted(*preview) : std::string("none"));
                        }
                    }
                    std::printf("  %s %d/%d type %d %s user %s action %s\n", kind, c->groupID(), c->controlIndex(),
                                c->qnlControlType(), quoted(c->name()).c_str(), quoted(c->userName()).c_str(),
                                action.c_str());
                }
            }
        }
    }
}

int dump(const std::string& path)
{
    auto doc = readDocument(path);
    if (!doc)
        return fail(doc.error());
    VYR7100ModelData& m = *doc->model;
    if (doc->keyset) {
        dumpKeyset(m, 0);
        return 0;
    }
    std::printf("model keysets %d address %s port %u one-touch %d statuses %d %d %d\n", m.numberOfKeysets(),
                m.ipAddress().value_or("none").c_str(), m.ethernetPort(), m.oneTouchRecordDefault() ? 1 : 0,
                m.irisyneStatus(), m.wayvernStatus(), m.framoraStatus());
    for (std::int32_t i = 0; i < m.numberOfKeysets(); ++i)
        dumpKeyset(m, i);
    return 0;
}

// Writes the document as it was read: a model archive or a keyset file.
int writeDocument(const Document& doc, const std::string& out)
{
    PlistDictionary archive;
    if (doc.keyset)
        doc.keyset->writeTo(archive);
    else
        doc.model->writeTo(archive);
    if (doc.domain) {
        PlistDictionary values = *doc.domain;
        values.set(archive_keys::preferences::kModelData, Plist(std::move(archive)));
        archive = std::move(values);
    }
    return write(out, std::move(archive)) ? 0 : fail("cannot write " + out);
}

int roundtrip(const std::string& in, const std::string& out)
{
    auto doc = readDocument(in);
    if (!doc)
        return fail(doc.error());
    return writeDocument(*doc, out);
}

// A whole decimal number from 0 to 10000, or none.
std::optional<std::int32_t> indexArgument(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 10000)
        return std::nullopt;
    return std::int32_t(value);
}

// args: FILE KEYSET LAYER GROUP CONTROL ACTION.
int setAction(const std::vector<std::string>& args)
{
    std::int32_t address[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = indexArgument(args[1 + i]);
        if (!n)
            return fail("keyset, layer, group and control must be whole numbers: " + args[1 + i]);
        address[i] = *n;
    }
    auto doc = readDocument(args[0]);
    if (!doc)
        return fail(doc.error());
    editor::QNLControl* control =
        doc->model->controlForKeysetLayerGroupAtIndex(address[0], address[1], address[2], address[3]);
    if (!control)
        return fail("no control " + args[2] + "/" + args[3] + "/" + args[4] + " in keyset " + args[1]);
    auto file = platform::plist::readFile(args[5]);
    if (!file)
        return fail(file.error());
    const PlistDictionary* archive = file->asDictionary();
    if (!archive)
        return fail(args[5] + ": the root is not a dictionary");
    std::unique_ptr<editor::QNLAction> action =
        editor::QNLStandardActionTypes::createActionFromArchiveAndControl(*archive, control);
    if (!action)
        return fail(args[5] + ": not an action of this control's kind");
    control->setAction(action.get());
    return writeDocument(*doc, args[0]);
}

int newModel(const std::string& path)
{
    auto model = VYR7100ModelData::create();
    PlistDictionary archive;
    model->writeTo(archive);
    return write(path, std::move(archive)) ? 0 : fail("cannot write " + path);
}

// A signature as the command line gives it: four Mac Roman characters, or
// "" for none.
std::optional<std::uint32_t> signatureArgument(const std::string& text)
{
    const std::uint32_t sig = platform::fourCharCodeFromString(text);
    if (sig == 0 && !text.empty())
        return std::nullopt;
    return sig;
}

int domain(const std::vector<std::string>& args)
{
    // args: FILE, then the options.
    std::string address;
    std::optional<std::int64_t> port;
    auto model = VYR7100ModelData::create();
    for (std::size_t i = 1; i < args.size();) {
        if (args[i] == "--address" && i + 1 < args.size()) {
            address = args[i + 1];
            i += 2;
        } else if (args[i] == "--port" && i + 1 < args.size()) {
            char* end = nullptr;
            const long value = std::strtol(args[i + 1].c_str(), &end, 10);
            if (*end != '\0' || args[i + 1].empty() || value < 1 || value > 65535)
                return fail("the port must be 1 to 65535: " + args[i + 1]);
            port = value;
            i += 2;
        } else if (args[i] == "--keyset" && i + 3 < args.size()) {
            const auto sig = signatureArgument(args[i + 2]);
            if (!sig)
                return fail("the signature must be four Mac Roman characters or \"\": " + args[i + 2]);
            model->addKeysetWithNameSignatureAndBundleID(args[i + 1], *sig, args[i + 3]);
            i += 4;
        } else {
            return usage();
        }
    }
    if (address.empty() || !port)
        return usage();
    model->setIpAddress(address);
    model->setEthernetPort(std::uint32_t(*port));
    PlistDictionary archive;
    model->writeTo(archive);
    PlistDictionary values;
    values.set(archive_keys::preferences::kModelData, Plist(std::move(archive)));
    values.set(archive_keys::preferences::kAddress, Plist::string(address));
    values.set(archive_keys::preferences::kEthernetPort, Plist::integer(*port));
    return write(args[0], std::move(values)) ? 0 : fail("cannot write " + args[0]);
}

int newKeyset(const std::string& name, const std::string& signature, const std::string& bundleID,
              const std::string& path)
{
    const auto sig = signatureArgument(signature);
    if (!sig)
        return fail("the signature must be four Mac Roman characters or \"\": " + signature);
    auto model = VYR7100ModelData::create();
    QNLKeyset* keyset = model->addKeysetWithNameSignatureAndBundleID(name, *sig, bundleID);
    return editor::writeKeysetFile(*keyset, path) ? 0 : fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    editor::VYR7100_Constant_Server server;
    if (args.size() == 2 && args[0] == "new")
        return newModel(args[1]);
    if (args.size() == 6 && args[0] == "keyset" && args[1] == "new")
        return newKeyset(args[2], args[3], args[4], args[5]);
    if (args.size() == 2 && args[0] == "dump")
        return dump(args[1]);
    if (args.size() == 3 && args[0] == "roundtrip")
        return roundtrip(args[1], args[2]);
    if (args.size() == 7 && args[0] == "action")
        return setAction(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args.size() >= 2 && args[0] == "domain")
        return domain(std::vector<std::string>(args.begin() + 1, args.end()));
    return usage();
}
