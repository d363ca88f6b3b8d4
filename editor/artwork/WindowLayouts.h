// WindowLayouts: the window layouts of the artwork context's folder, read
// for the picture makers that draw from them.
#pragma once

#include "editor/artwork/PictureMakers.h"
#include "editor/ui/WindowLayout.h"

#include <map>

namespace editor::artwork {

struct NamedLayouts {
    // By nib name (the file's name without ".plist").
    std::map<QString, ui::WindowLayout> layouts;
    // Not empty: a file that did not read, and why.
    std::string error;
};

NamedLayouts readWindowLayouts(const ArtworkContext& context);

} // namespace editor::artwork
