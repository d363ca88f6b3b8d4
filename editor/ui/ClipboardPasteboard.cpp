/*
 * Keeps property lists on the desktop clipboard as XML under private MIME types. A writer first
 * calls declareTypes(), which empties the clipboard and raises the change count, then
 * setPropertyListForType() for a declared type. Readers look at the clipboard itself, so they also
 * find what another editor put there.
 */
#include "editor/ui/ClipboardPasteboard.h"

#include "platform/plist/PlistIO.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace editor::ui {

namespace {

// Pasteboard type, MIME type.
constexpr std::pair<std::string_view, const char*> kMimeTypes[] = {
    {"QNLKeysetPbType", "application/x-vyr7k-keyset+plist"},
};

} // namespace

ClipboardPasteboard::ClipboardPasteboard()
{
    // Changes signalled while writing_ is set are skipped: declareTypes() counts itself, and the
    // values that follow belong to the same change.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (!writing_)
            ++changeCount_;
    });
}

QString ClipboardPasteboard::mimeTypeForType(std::string_view type)
{
    for (const auto& [pasteboardType, mime] : kMimeTypes)
        if (pasteboardType == type)
            return QString::fromLatin1(mime);
    return QStringLiteral("application/x-vyr7k-%1+plist").arg(QString::fromUtf8(type.data(), qsizetype(type.size())));
}

int ClipboardPasteboard::declareTypes(std::vector<std::string> types, const void*)
{
    declared_ = std::move(types);
    writing_ = true;
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    writing_ = false;
    return ++changeCount_;
}

std::vector<std::string> ClipboardPasteboard::types() const
{
    // The known types join the declared ones, because a keyset copied in another editor was never
    // declared here.
    std::vector<std::string> candidates = declared_;
    for (const auto& entry : kMimeTypes)
        if (std::find(candidates.begin(), candidates.end(), entry.first) == candidates.end())
            candidates.emplace_back(entry.first);
    std::vector<std::string> found;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    for (const std::string& type : candidates)
        if (data && data->hasFormat(mimeTypeForType(type)))
            found.push_back(type);
    return found;
}

bool ClipboardPasteboard::setPropertyListForType(platform::Plist value, std::string_view type)
{
    // Only types from the latest declareTypes() are accepted; otherwise the clipboard stays as it
    // is.
    if (std::find(declared_.begin(), declared_.end(), type) == declared_.end())
        return false;
    auto* data = new QMimeData;
    // Setting new data replaces the clipboard's whole content, so the formats already there are
    // copied over first and several types can be set in turn.
    if (const QMimeData* current = QGuiApplication::clipboard()->mimeData())
        for (const QString& format : current->formats())
            data->setData(format, current->data(format));
    const std::string xml = platform::plist::toXml(value);
    data->setData(mimeTypeForType(type), QByteArray(xml.data(), qsizetype(xml.size())));
    writing_ = true;
    QGuiApplication::clipboard()->setMimeData(data);
    writing_ = false;
    return true;
}

std::optional<platform::Plist> ClipboardPasteboard::propertyListForType(std::string_view type) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString mime = mimeTypeForType(type);
    if (!data || !data->hasFormat(mime))
        return std::nullopt;
    const QByteArray bytes = data->data(mime);
    auto value = platform::plist::parse(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

} // namespace editor::ui
