/*
 * Saves one keyset as a property list file and reads it back. Writing lets the keyset fill a
 * dictionary, which becomes the root; reading checks for that root and passes it to the model's
 * factory.
 */
#include "editor/model/KeysetFile.h"

#include "editor/model/QNLKeyset.h"
#include "editor/model/QNLModelData.h"
#include "platform/plist/PlistIO.h"

#include <algorithm>

namespace editor {

std::string keysetFileName(const QNLKeyset& keyset)
{
    // Names come from imported files too: a separator in one must not make
    // the proposed name reach into another folder.
    std::string name = keyset.name();
    // Only the name is altered: "A/B" becomes "A-B" before the type is appended.
    std::replace(name.begin(), name.end(), '/', '-');
    return name + "." + kKeysetFileType;
}

bool writeKeysetFile(const QNLKeyset& keyset, const std::string& path)
{
    platform::PlistDictionary archive;
    keyset.writeTo(archive);
    return platform::plist::writeFileAtomic(path, platform::Plist(std::move(archive)));
}

platform::Expected<std::unique_ptr<QNLKeyset>> readKeysetFile(const std::string& path, QNLModelData& model)
{
    auto file = platform::plist::readFile(path);
    // The reader's own message is passed on to the caller.
    if (!file)
        return platform::Error { file.error() };
    // `archive` is only a pointer obtained from `file`, so `file` has to stay alive until the
    // factory has read it.
    const platform::PlistDictionary* archive = file->asDictionary();
    if (!archive)
        return platform::Error { "not a keyset file: the root is not a dictionary" };
    auto keyset = model.createKeysetFromArchive(*archive);
    if (!keyset)
        return platform::Error { "the model makes no keysets" };
    return keyset;
}

} // namespace editor
