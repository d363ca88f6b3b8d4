// Version strings of bundles ("1.3", "2.0b1", "1.0.1"), compared as the
// installer decides whether an installed plug-in is current.
//
// A version is split at '.'; components compare in order, the first that
// differs deciding. Two numeric components compare by value. A non-numeric
// component of the first version against a numeric one of the second is
// older; any other pair compares as stages (compareVersionStage). When all
// shared components are equal and one version has more, its first extra
// component decides: a longer first version is newer when that component is
// numeric and older otherwise, and the other way round for a longer second.
//
// Within a stage, digit runs compare as numbers and letters by their stage
// rank ignoring case, c < d < a < b (development, alpha, beta... as the
// letters are used), any other character ranking below c and two such
// characters by their lower-case codes; a digit ranks above a letter. A
// stage that is the beginning of the other compares equal.
#pragma once

#include <cstdint>
#include <string_view>

namespace editor {

// -1, 0 or 1 as `a` is older than, the same as or newer than `b`.
int compareVersionString(std::string_view a, std::string_view b);
int compareVersionStage(std::string_view a, std::string_view b);
// True when the component is all digits (the empty one too).
bool isNumericComponent(std::string_view component);

} // namespace editor
