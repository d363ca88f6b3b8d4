/*
 * Finds pictures by name through one bundle pointer and one cache shared by the whole program.
 * image() answers from the cache first and stores whatever a search gave, null pixmaps included,
 * so an absent picture is not searched for again until setBundle() empties the cache.
 */
#include "editor/ui/ImageStore.h"

#include "platform/bundle/Bundle.h"

#include <QHash>

namespace editor::ui {

namespace {

struct Store {
    const platform::Bundle* bundle = nullptr;
    QHash<QString, QPixmap> images;
};

Store& store()
{
    static Store instance;
    return instance;
}

} // namespace

void ImageStore::setBundle(const platform::Bundle* bundle)
{
    store().bundle = bundle;
    // The same name may mean another picture in the new bundle.
    store().images.clear();
}

QPixmap ImageStore::image(const QString& name)
{
    Store& s = store();
    if (name.isEmpty() || !s.bundle)
        return {};
    if (auto found = s.images.find(name); found != s.images.end())
        return *found;
    QPixmap image;
    QString base = name;
    if (base.endsWith(QLatin1String(".png")))
        base.chop(4);
    if (auto path = s.bundle->resourcePath(base.toStdString(), "png"))
        image.load(QString::fromStdString(*path));
    s.images.insert(name, image);
    return image;
}

} // namespace editor::ui
