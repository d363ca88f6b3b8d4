// Property-list fixtures written inline: a dictionary from key and value
// pairs, in the order given.
#pragma once

#include "platform/plist/Plist.h"

#include <initializer_list>
#include <utility>

namespace tests {

platform::PlistDictionary dictionaryOf(std::initializer_list<std::pair<const char*, platform::Plist>> entries);

} // namespace tests
