// ClipboardPasteboard: the editor's pasteboard (platform/app/Pasteboard.h)
// on the desktop's clipboard (QClipboard), so that a keyset copied in one
// editor can be pasted in another. Each pasteboard type is a private MIME
// type carrying the property list as XML:
//
//   "QNLKeysetPbType"  application/x-vyr7k-keyset+plist
//   any other type T   application/x-vyr7k-T+plist
//
// What another program put on the clipboard (plain text, pictures) holds
// none of these types: a reader then finds nothing, and a property list
// that does not parse reads as none. The change count also counts changes
// that other programs make. Main thread, after the QApplication exists.
#pragma once

#include "platform/app/Pasteboard.h"

#include <QObject>
#include <QString>

namespace editor::ui {

class ClipboardPasteboard final : public QObject, public platform::app::Pasteboard {
    Q_OBJECT

public:
    ClipboardPasteboard();

    static QString mimeTypeForType(std::string_view type);

    int declareTypes(std::vector<std::string> types, const void* owner) override;
    std::vector<std::string> types() const override;
    int changeCount() const override { return changeCount_; }
    bool setPropertyListForType(platform::Plist value, std::string_view type) override;
    std::optional<platform::Plist> propertyListForType(std::string_view type) const override;

private:
    std::vector<std::string> declared_;
    int changeCount_ = 0;
    // Our own writes also change the clipboard; they are counted once.
    bool writing_ = false;
};

} // namespace editor::ui
