/*
 * Reads each property list in the context's layouts folder into a map in file-name order, stopping
 * at the first one that fails and keeping those read before it.
 */
#include "editor/artwork/WindowLayouts.h"

#include <QDir>

namespace editor::artwork {

NamedLayouts readWindowLayouts(const ArtworkContext& context)
{
    NamedLayouts found;
    const QDir folder(context.layoutsFolder);
    const QStringList files = folder.entryList({ QStringLiteral("*.plist") }, QDir::Files, QDir::Name);
    if (!folder.exists())
        found.error = "no layouts folder " + context.layoutsFolder.toStdString();
    for (const QString& file : files) {
        auto layout = ui::WindowLayout::fromFile(folder.filePath(file).toStdString());
        if (!layout) {
            found.error = file.toStdString() + ": " + layout.error();
            break;
        }
        // Dropping six characters removes ".plist", so "Main.plist" gets the key "Main".
        found.layouts.emplace(file.chopped(6), std::move(*layout));
    }
    return found;
}

} // namespace editor::artwork
