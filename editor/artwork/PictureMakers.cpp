/*
 * Collects the separately defined picture makers into one table that a caller can walk in order.
 * The makers are declared here and not in a header, so a declaration whose name, namespace or
 * parameters differ from the definition shows up only at link time.
 */
#include "editor/artwork/PictureMakers.h"

namespace editor::artwork {

// Each maker is defined in its own <Name>Artwork.cpp.
Artwork widgetArtwork(const ArtworkContext&);
Artwork romIconArtwork(const ArtworkContext&);
Artwork lcdButtonArtwork(const ArtworkContext&);
Artwork unitArtwork(const ArtworkContext&);
Artwork cellArtwork(const ArtworkContext&);
Artwork consoleArtwork(const ArtworkContext&);
Artwork expanderArtwork(const ArtworkContext&);
Artwork groupIconArtwork(const ArtworkContext&);
Artwork applicationArtwork(const ArtworkContext&);
Artwork framoraArtwork(const ArtworkContext&);

// The table is built on the first call; later calls return the same vector, so the reference stays
// valid until program exit.
const std::vector<PictureMakerEntry>& pictureMakers()
{
    // One line per maker: its name for messages, its function.
    static const std::vector<PictureMakerEntry> makers = {
        { "widgets", widgetArtwork },
        { "ROM icons", romIconArtwork },
        { "LCD buttons", lcdButtonArtwork },
        { "unit windows", unitArtwork },
        { "cells", cellArtwork },
        { "console", consoleArtwork },
        { "expander window", expanderArtwork },
        { "group icons", groupIconArtwork },
        { "application", applicationArtwork },
        { "clip panel window", framoraArtwork },
    };
    return makers;
}

} // namespace editor::artwork
