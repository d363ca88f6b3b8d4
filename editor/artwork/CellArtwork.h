// CellArtwork: the picture of a matrix cell of a picture style (see
// editor/ui/CellPictures.h), at rest or lit.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace editor::artwork {

QImage cellPicture(const QString& style, QSize size, bool lit);

} // namespace editor::artwork
