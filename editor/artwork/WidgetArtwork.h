// WidgetArtwork: the multi-state widgets as the editor draws them. Each
// widget is a table of parts (label and outline); its pictures and its
// dictionary in the editor's Info.plist (see editor/ui/MultiStateWidgetInfo.h)
// are both made from that table, so what is drawn is what is hit.
//
//   for (const WidgetArtwork& widget : widgetArtworks()) {
//       dictionary.set(widget.infoKey, widgetDictionary(widget));
//       for (int lit = 0; lit <= int(widget.parts.size()); ++lit)
//           widgetPicture(widget, lit).save(pictureFile(widget, lit));
//   }
#pragma once

#include "editor/ui/MultiStateWidgetInfo.h"
#include "platform/plist/Plist.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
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
    std::int32_t controlTag;
    // Part 1 first; an earlier part is hit first and drawn on top.
    std::vector<WidgetPart> parts;
};

const std::vector<WidgetArtwork>& widgetArtworks();

// The name of picture `lit` (0: nothing lit, i: part i lit), without ".png".
std::string pictureName(const WidgetArtwork& widget, int lit);

// ImageList, PathList (entry 0 empty) and ControlTag.
platform::Plist widgetDictionary(const WidgetArtwork& widget);

QImage widgetPicture(const WidgetArtwork& widget, int lit);

} // namespace editor::artwork
