// WidgetArtwork: the multi-state widgets as the editor draws them. Each
// widget is a table of parts (label and outline); its pictures and its
// dictionary in the editor's Info.plist (see editor/ui/MultiStateWidgetInfo.h)
// are both made from that table, so what is drawn is what is hit. The
// picture maker widgetArtwork (PictureMakers.h) hands them to the tool:
//
//   for (const WidgetArtwork& widget : widgetArtworks())
//       for (int set = 0; set < colourSetCount(widget); ++set)
//           for (int lit = 0; lit <= int(widget.parts.size()); ++lit)
//               save(pictureName(widget, set, lit), widgetPicture(widget, set, lit));
#pragma once

#include "editor/ui/MultiStateWidgetInfo.h"
#include "platform/plist/Plist.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor::artwork {

struct WidgetPart {
    const char* label;
    QPoint labelCentre;
    // In the widget's own coordinates: top-left origin, y down.
    std::vector<ui::PathOperation> outline;
};

struct WidgetArtwork {
    const char* infoKey;
    const char* pictureName;
    int size;
    // None for the trackball ring, whose tag is its trackball's group.
    std::optional<std::int32_t> controlTag;
    // Part 1 first; an earlier part is hit first and drawn on top.
    std::vector<WidgetPart> parts;
    // The trackball ring's four colour sets (default, green, blue, red),
    // which tint its last part, the ring.
    bool colourSets = false;
};

const std::vector<WidgetArtwork>& widgetArtworks();

// 4 with colour sets, else 1.
int colourSetCount(const WidgetArtwork& widget);

// The name of picture `lit` (0: nothing lit, i: part i lit) of colour set
// `set`, without ".png".
std::string pictureName(const WidgetArtwork& widget, int set, int lit);

// ImageList (one array of names, or one per colour set), PathList (entry 0
// empty) and ControlTag.
platform::Plist widgetDictionary(const WidgetArtwork& widget);

QImage widgetPicture(const WidgetArtwork& widget, int set, int lit);

} // namespace editor::artwork
