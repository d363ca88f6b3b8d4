/*
 * Turns a parsed property list into picture names, part outlines and a control tag, and judges
 * separately whether the result can be shown. Reading is tolerant and fails only when the top
 * value is not a dictionary; below that, readNames and readPath keep what fits and drop the rest.
 * A returned info can therefore still lack pictures, and multiStateWidgetInfoProblem is the step
 * that finds this out. Neither step keeps state between calls.
 */
#include "editor/ui/MultiStateWidgetInfo.h"

#include "platform/plist/Plist.h"

#include <cmath>
#include <cstddef>
#include <string_view>

namespace editor::ui {

namespace {

using Kind = PathOperation::Kind;

// The message in multiStateWidgetInfoProblem spells this number out as text, so the two have to
// change together.
constexpr std::size_t kColourSets = 4;

std::optional<Kind> kindNamed(std::string_view name)
{
    struct Entry {
        std::string_view name;
        Kind kind;
    };
    static constexpr Entry kKinds[] = {
        { "Oval", Kind::Oval },
        { "MoveTo", Kind::MoveTo },
        { "LineTo", Kind::LineTo },
        { "Arc", Kind::Arc },
        { "ClockwiseArc", Kind::ClockwiseArc },
    };
    for (const Entry& entry : kKinds) {
        if (entry.name == name)
            return entry.kind;
    }
    return std::nullopt;
}

// A missing or non-numeric operand reads as 0, as the platform's number
// reads do.
std::int32_t integerOperand(const platform::PlistDictionary& op, std::string_view key)
{
    return op.number<std::int32_t>(key).value_or(0);
}

// Not-a-number and infinities read as 0 too: no outline can use them.
float realOperand(const platform::PlistDictionary& op, std::string_view key)
{
    const float value = op.number<float>(key).value_or(0.0f);
    return std::isfinite(value) ? value : 0.0f;
}

// A kind is found only when the value is a dictionary with a known operation name, so the early
// return is also what allows op to be dereferenced below. Fields that the kind does not use keep
// their defaults.
std::optional<PathOperation> readOperation(const platform::Plist& value)
{
    const platform::PlistDictionary* op = value.asDictionary();
    const std::string* name = op ? op->string("Operation") : nullptr;
    const auto kind = name ? kindNamed(*name) : std::nullopt;
    if (!kind)
        return std::nullopt;
    PathOperation result;
    result.kind = *kind;
    switch (*kind) {
    case Kind::Oval:
        result.x = integerOperand(*op, "Left");
        result.y = integerOperand(*op, "Top");
        result.width = integerOperand(*op, "Width");
        result.height = integerOperand(*op, "Height");
        break;
    case Kind::MoveTo:
    case Kind::LineTo:
        result.x = integerOperand(*op, "X");
        result.y = integerOperand(*op, "Y");
        break;
    case Kind::Arc:
    case Kind::ClockwiseArc:
        result.x = integerOperand(*op, "CenterX");
        result.y = integerOperand(*op, "CenterY");
        result.radius = realOperand(*op, "Radius");
        result.startAngle = realOperand(*op, "StartAngle");
        result.endAngle = realOperand(*op, "EndAngle");
        break;
    }
    return result;
}

// A skipped operation leaves no gap: MoveTo, an unknown name, LineTo gives a path of two
// operations, and the line starts where the MoveTo put it.
std::vector<PathOperation> readPath(const platform::Plist& value)
{
    std::vector<PathOperation> path;
    if (const platform::PlistArray* ops = value.asArray()) {
        for (const platform::Plist& op : *ops) {
            if (auto operation = readOperation(op))
                path.push_back(*operation);
        }
    }
    return path;
}

// Entries that are not strings are dropped and later names move up: ( "a", ( ), "b" ) gives two
// names, with "b" at index 1.
std::vector<std::string> readNames(const platform::Plist& value)
{
    std::vector<std::string> names;
    if (const platform::PlistArray* list = value.asArray()) {
        for (const platform::Plist& name : *list) {
            if (const std::string* text = name.asString())
                names.push_back(*text);
        }
    }
    return names;
}

} // namespace

std::optional<MultiStateWidgetInfo> readMultiStateWidgetInfo(const platform::Plist& value, ImageListForm form)
{
    const platform::PlistDictionary* dictionary = value.asDictionary();
    if (!dictionary)
        return std::nullopt;
    MultiStateWidgetInfo info;
    if (const platform::Plist* images = dictionary->find("ImageList")) {
        if (form == ImageListForm::OneSet) {
            // Adds a set even when ImageList is not an array; that set is empty and is later
            // reported as having fewer than two pictures.
            info.imageSets.push_back(readNames(*images));
        } else if (const platform::PlistArray* sets = images->asArray()) {
            // A set of the wrong kind still adds an empty one, so the sets after it keep their
            // colour positions.
            for (const platform::Plist& set : *sets)
                info.imageSets.push_back(readNames(set));
        }
    }
    // Index 0 stands for nothing lit, so it gets an empty path here and the list's own first entry
    // is ignored. Starting the loop at 1 keeps entry i at partPaths[i]: a list of three entries
    // gives three paths, a missing list gives one.
    info.partPaths.emplace_back();
    if (const platform::Plist* paths = dictionary->find("PathList"); paths && paths->asArray()) {
        const platform::PlistArray& entries = *paths->asArray();
        for (std::size_t i = 1; i < entries.size(); ++i)
            info.partPaths.push_back(readPath(entries[i]));
    }
    info.controlTag = dictionary->number<std::int32_t>("ControlTag");
    return info;
}

// The first failing test decides the reason, so a ring without an ImageList is reported as holding
// 0 colour sets. The empty test must stay before the loop, which compares each set with the front
// one: sizes 3, 3, 2, 3 fail at the third set.
std::string multiStateWidgetInfoProblem(const MultiStateWidgetInfo& info, ImageListForm form)
{
    if (form == ImageListForm::ColourSets && info.imageSets.size() != kColourSets)
        return "ImageList holds " + std::to_string(info.imageSets.size()) + " colour sets, not 4";
    if (info.imageSets.empty())
        return "no ImageList";
    for (const auto& set : info.imageSets) {
        if (set.size() < 2)
            return "ImageList holds fewer than two pictures";
        if (set.size() != info.imageSets.front().size())
            return "the colour sets hold different numbers of pictures";
    }
    return {};
}

} // namespace editor::ui
