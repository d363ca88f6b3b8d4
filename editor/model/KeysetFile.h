// The keyset file: an XML property list whose root is one keyset's archive
// dictionary, named after the keyset with the extension "v7Yz".
#pragma once

#include "platform/base/Expected.h"

#include <memory>
#include <string>

namespace editor {

class QNLKeyset;
class QNLModelData;

inline constexpr const char* kKeysetFileType = "v7Yz";

// The proposed file name: the keyset's name, a full stop and the file type;
// a "/" in the name becomes "-", so the result is always one file name.
std::string keysetFileName(const QNLKeyset& keyset);

// Writes atomically: an existing file is replaced whole or left as it was.
[[nodiscard]] bool writeKeysetFile(const QNLKeyset& keyset, const std::string& path);

// A keyset made by `model`'s factory from the file's dictionary (not added
// to the list), or an error when the file is not a property list whose
// root is a dictionary.
platform::Expected<std::unique_ptr<QNLKeyset>> readKeysetFile(const std::string& path, QNLModelData& model);

} // namespace editor
