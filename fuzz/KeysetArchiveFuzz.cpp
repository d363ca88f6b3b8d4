// Keyset archives read into the editor's model: a model archive (a
// dictionary with "QNLKeysets", as stored in the preferences) or one
// keyset's archive (a keyset file), told apart as vyr7k-model does. The
// input is the property list, XML or binary.
//
// Rules: whatever the archive holds, the model is built (damaged parts
// completed or left out); and what the model then writes reads back into a
// model that writes the same archive.
#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "fuzz/support/FuzzCheck.h"
#include "platform/plist/PlistIO.h"

using editor::VYR7100ModelData;
using platform::PlistDictionary;

namespace {

PlistDictionary modelArchive(const editor::QNLModelData& model)
{
    PlistDictionary archive;
    model.writeTo(archive);
    return archive;
}

PlistDictionary keysetArchive(const editor::QNLKeyset& keyset)
{
    PlistDictionary archive;
    keyset.writeTo(archive);
    return archive;
}

void readModel(const PlistDictionary& archive)
{
    const auto model = VYR7100ModelData::createWithArchive(archive);
    const PlistDictionary written = modelArchive(*model);
    const auto reread = VYR7100ModelData::createWithArchive(written);
    FUZZ_CHECK(modelArchive(*reread) == written);
}

void readKeyset(const PlistDictionary& archive)
{
    const auto model = VYR7100ModelData::create();
    const auto keyset = model->createKeysetFromArchive(archive);
    FUZZ_CHECK(keyset != nullptr);
    const PlistDictionary written = keysetArchive(*keyset);
    const auto reread = model->createKeysetFromArchive(written);
    FUZZ_CHECK(reread != nullptr);
    FUZZ_CHECK(keysetArchive(*reread) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = platform::plist::parse(std::span(data, size));
    if (!read || !read->asDictionary())
        return 0;
    const PlistDictionary& archive = *read->asDictionary();
    if (archive.contains("QNLKeysets"))
        readModel(archive);
    else
        readKeyset(archive);
    return 0;
}
