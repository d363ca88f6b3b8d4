// CLanguageSupport: a table of localised texts for one language.
//
// The table is the property list <language>.plist in the per-user
// application-support folder ($XDG_DATA_HOME/Quarnell/), whose root is a
// dictionary of strings: keys are the texts as the programs know them,
// values the localised texts. The background assistant uses it to turn a
// window name that the driver sends into the window's title in the user's
// language.
//
// Without a table (no folder, no file, an unreadable or unparsable file, a
// root that is not a dictionary, or a language code that is not a plain
// short name) every lookup returns a copy of its key, so callers fall back
// to the unlocalised text. With a table a missing key returns none.
//
// The most recently constructed instance is reachable through Current()
// until it is destroyed. One thread; no locks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class PlistDictionary;
}

class CLanguageSupport {
public:
    // The longest language code that names a table.
    static constexpr std::size_t kMaxLanguageLength = 16;

    explicit CLanguageSupport(const char* language);
    virtual ~CLanguageSupport();
    CLanguageSupport(const CLanguageSupport&) = delete;
    CLanguageSupport& operator=(const CLanguageSupport&) = delete;

    static CLanguageSupport* Current();

    // The caller owns the result: the table's text for `key`, none when the
    // table lacks it (or holds something other than a text), or a copy of
    // `key` when there is no table.
    std::optional<std::string> CopyStringForKey(std::string_view key) const;

    bool HasTable() const { return table_ != nullptr; }

    // True for a code made only of letters, digits, '-' and '_', 1 to
    // kMaxLanguageLength bytes: such a code is one file name in the folder.
    static bool IsPlainLanguageCode(std::string_view language);

private:
    std::unique_ptr<platform::PlistDictionary> table_;
};
