// PictureMakers: the registry of what vyr7k-artwork draws at build time.
// A picture maker is one function in its own <Name>Artwork.cpp that returns
// named pictures and, optionally, entries for the editor's Info.plist; the
// tool saves every picture as <name>.png into the bundle's Resources, where
// editor/ui/ImageStore finds it by name.
//
// To add pictures: write editor/artwork/<Name>Artwork.cpp defining
//   editor::artwork::Artwork <name>Artwork(const ArtworkContext&);
// and add one line for it in the table of PictureMakers.cpp. The artwork
// sources are globbed, so the file needs no line in CMake.
//
// A picture name or Info.plist key made twice is an error of the build,
// never a silent overwrite.
#pragma once

#include "platform/plist/Plist.h"

#include <QImage>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace editor::artwork {

struct Picture {
    // Without ".png".
    std::string name;
    QImage image;
};

struct Artwork {
    std::vector<Picture> pictures;
    // Top-level keys of the bundle's Info.plist.
    std::vector<std::pair<std::string, platform::Plist>> infoEntries;
    // Not empty: what the maker could not read or draw; the build fails.
    std::string error;
};

// What a maker may read: the editor's window layouts, the
// editor/views/layouts folder of the source tree (<nib>.plist).
struct ArtworkContext {
    QString layoutsFolder;
};

using PictureMaker = Artwork (*)(const ArtworkContext&);

struct PictureMakerEntry {
    // For the tool's messages.
    const char* name;
    PictureMaker make;
};

const std::vector<PictureMakerEntry>& pictureMakers();

} // namespace editor::artwork
