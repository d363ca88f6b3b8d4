// MultiStateWidgetInfo: a multi-state widget's dictionary in the editor's
// Info.plist, read into plain data: the picture names (one set, or the
// trackball ring's four colour sets), the outline of each part as a list of
// path operations, and the on-screen group ("ControlTag").
//
//   "JogShuttleControlInfo" = {
//       ImageList = ( "jog0", "jog1", "jog2" );
//       PathList = ( (), ( { Operation = Oval; Left = 0; Top = 0; Width = 20; Height = 20; } ), ... );
//       ControlTag = 16;
//   }
//
// The dictionary is outside data: whatever it holds reads without a crash.
// Entries of the wrong kind read as missing, unknown operations and
// operations of the wrong kind are skipped, and an entry without
// operations leaves its part without an outline. Path coordinates are the
// widget's own (top-left origin, y down); integer operands truncate
// towards zero; angles are in degrees.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Plist;
}

namespace editor::ui {

struct PathOperation {
    enum class Kind { Oval, MoveTo, LineTo, Arc, ClockwiseArc };
    Kind kind = Kind::MoveTo;
    // Oval: the rectangle; MoveTo, LineTo: (x, y); arcs: the centre.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Arcs only.
    float radius = 0;
    float startAngle = 0;
    float endAngle = 0;
    bool operator==(const PathOperation&) const = default;
};

struct MultiStateWidgetInfo {
    // imageSets[k][i]: picture i (0 nothing lit, i part i lit) of colour
    // set k; one set, or four for a trackball ring (default, green, blue,
    // red).
    std::vector<std::vector<std::string>> imageSets;
    // partPaths[i]: the outline of part i (index 0 is always empty); an
    // empty list means the part has no outline.
    std::vector<std::vector<PathOperation>> partPaths;
    std::optional<std::int32_t> controlTag;
};

// How many colour sets a widget's "ImageList" holds.
enum class ImageListForm { OneSet, ColourSets };

// The dictionary `value`; none when it is not a dictionary.
std::optional<MultiStateWidgetInfo> readMultiStateWidgetInfo(const platform::Plist& value, ImageListForm form);

// What is wrong with the info for a widget of that form: "" when it can be
// shown (every set holds at least two pictures, the ring four sets of one
// size), else a short reason for the log.
std::string multiStateWidgetInfoProblem(const MultiStateWidgetInfo& info, ImageListForm form);

} // namespace editor::ui
