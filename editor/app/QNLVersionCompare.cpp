/*
 * Orders two version strings by splitting them at the dots and comparing the parts in pairs.
 * compareVersionString() chooses the rule for each pair: two numeric parts go to
 * compareDigitRuns(), while stages go to compareVersionStage(), which steps through both by digit
 * run or single character. The parts are views into the caller's strings, so no text is copied.
 */
#include "editor/app/QNLVersionCompare.h"

#include <algorithm>
#include <vector>

namespace editor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

int sign(int v) { return (v > 0) - (v < 0); }

// Two runs of digits by value, whatever their length or leading zeros.
int compareDigitRuns(std::string_view a, std::string_view b)
{
    // For an empty or all-zero run the search gives npos, which min() cuts to the run's length, so
    // "000" becomes empty. Without leading zeros the longer run is the larger number: "010"
    // against "9" becomes "10" against "9" and gives 1. No conversion to an integer takes place,
    // so long runs cannot overflow.
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

// Stage letters: c 0, d 1, a 2, b 3; anything else below them all.
int stageRank(char c)
{
    switch (lowerCase(c)) {
    case 'c': return 0;
    case 'd': return 1;
    case 'a': return 2;
    case 'b': return 3;
    default: return -1;
    }
}

int compareStageCharacters(char a, char b)
{
    const int rankA = stageRank(a), rankB = stageRank(b);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    // Both ranks are -1 here, so the character codes decide: '+' (43) comes before '-' (45).
    if (rankA < 0 && lowerCase(a) != lowerCase(b))
        return lowerCase(a) < lowerCase(b) ? -1 : 1;
    return 0;
}

std::size_t digitRunEnd(std::string_view s, std::size_t from)
{
    while (from < s.size() && isDigit(s[from]))
        ++from;
    return from;
}

std::vector<std::string_view> components(std::string_view version)
{
    std::vector<std::string_view> parts;
    // There is at least one part: "" gives a single empty part, and "1." gives "1" and an empty
    // one.
    for (std::size_t start = 0;;) {
        const std::size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

} // namespace

bool isNumericComponent(std::string_view component)
{
    return std::all_of(component.begin(), component.end(), isDigit);
}

int compareVersionStage(std::string_view a, std::string_view b)
{
    // Each string has its own index, because equal runs can differ in length, as in "b01" and
    // "b1".
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = isDigit(a[i]), digitB = isDigit(b[j]);
        if (digitA != digitB)
            return digitA ? 1 : -1;
        if (digitA) {
            const std::size_t endA = digitRunEnd(a, i), endB = digitRunEnd(b, j);
            // For "0b2" against "0b12" the runs "0" and the letters are equal, then 2 against 12
            // gives -1.
            if (int order = compareDigitRuns(a.substr(i, endA - i), b.substr(j, endB - j)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        if (int order = compareStageCharacters(a[i], b[j]))
            return order;
        ++i;
        ++j;
    }
    return 0;
}

int compareVersionString(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    const auto partsA = components(a), partsB = components(b);
    const std::size_t n = std::min(partsA.size(), partsB.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view x = partsA[i], y = partsB[i];
        if (x == y)
            continue;
        // "b1" against "1" is older by the second branch; "1" against "b1" reaches
        // compareVersionStage(), where a digit against a letter gives 1.
        const bool numericX = isNumericComponent(x), numericY = isNumericComponent(y);
        int order = 0;
        if (numericX && numericY)
            order = compareDigitRuns(x, y);
        else if (!numericX && numericY)
            order = -1;
        else
            order = compareVersionStage(x, y);
        if (order != 0)
            return order;
    }
    if (partsA.size() == partsB.size())
        return 0;
    // n is the index of the first extra part: "1.0.1" against "1.0" gives 1, and "1.0.b1" against
    // "1.0" gives -1.
    if (partsA.size() > partsB.size())
        return isNumericComponent(partsA[n]) ? 1 : -1;
    return isNumericComponent(partsB[n]) ? -1 : 1;
}

} // namespace editor
