#include "ipc/CLanguageSupport.h"

#include "platform/base/CurrentInstance.h"
#include "platform/bundle/Paths.h"
#include "platform/plist/PlistIO.h"

#include <sys/stat.h>

namespace {

using Current = platform::CurrentInstance<CLanguageSupport>;

bool isPlainCodeCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool folderExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The table of `language`, or null when there is none to load.
std::unique_ptr<platform::PlistDictionary> loadTable(const char* language)
{
    if (language == nullptr || !CLanguageSupport::IsPlainLanguageCode(language))
        return nullptr;
    // The folder is looked up, never made: the installer writes it.
    const std::string folder = platform::paths::applicationSupport();
    if (!folderExists(folder))
        return nullptr;
    const std::string file = platform::paths::childPath(folder, std::string(language) + ".plist");
    if (file.empty())
        return nullptr;
    auto parsed = platform::plist::readFile(file);
    if (!parsed)
        return nullptr;
    // A root of another kind has nothing to look up in; treat it as no table.
    if (const auto* dictionary = parsed->asDictionary())
        return std::make_unique<platform::PlistDictionary>(*dictionary);
    return nullptr;
}

} // namespace

CLanguageSupport::CLanguageSupport(const char* language) : table_(loadTable(language))
{
    Current::set(this);
}

CLanguageSupport::~CLanguageSupport()
{
    Current::release(this);
}

CLanguageSupport* CLanguageSupport::Current()
{
    return Current::get();
}

std::optional<std::string> CLanguageSupport::CopyStringForKey(std::string_view key) const
{
    if (!table_)
        return std::string(key);
    if (const std::string* text = table_->string(key))
        return *text;
    return std::nullopt;
}

bool CLanguageSupport::IsPlainLanguageCode(std::string_view language)
{
    if (language.empty() || language.size() > kMaxLanguageLength)
        return false;
    for (char c : language) {
        if (!isPlainCodeCharacter(c))
            return false;
    }
    return true;
}
