// Desktop files, as the desktop services and the editor's new-keyset panel
// read them.
//
// Rules: any text gives an entry; a key found is one the text holds, and
// the program of "Exec" is a part of its value.
#include "fuzz/support/FuzzCheck.h"
#include "platform/desktop/DesktopEntry.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entry = platform::desktop::DesktopEntry::parse(text);
    for (const char* key : { "Name", "Exec", "X-VYR7k-Signature", "StartupWMClass" }) {
        if (const std::string* value = entry.value(key))
            FUZZ_CHECK(text.find(*value) != std::string_view::npos);
    }
    (void)entry.signature();
    const std::string program = entry.program();
    if (const std::string* exec = entry.value("Exec"))
        FUZZ_CHECK(exec->find(program) != std::string::npos);
    else
        FUZZ_CHECK(program.empty());
    return 0;
}
