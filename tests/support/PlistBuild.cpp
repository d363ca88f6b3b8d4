/*
 * Builds a dictionary by passing each key and value to set() in list order.
 */
#include "tests/support/PlistBuild.h"

namespace tests {

platform::PlistDictionary dictionaryOf(std::initializer_list<std::pair<const char*, platform::Plist>> entries)
{
    platform::PlistDictionary d;
    for (const auto& [key, value] : entries)
        d.set(key, value);
    return d;
}

} // namespace tests
