/*
 * Builds a fixed-size window with labels placed from the layout, and fills them when the window is
 * first shown. The constructor sets geometry and text style and keeps the bundle pointer;
 * makeKeyAndOrderFront runs awakeFromNib once, guarded by awake_, before the base class's own
 * step. A view the layout lacks leaves its label pointer null, which the later steps check before
 * using it.
 */
#include "editor/views/QNLAboutBoxController.h"

#include "editor/ui/EditorFonts.h"
#include "editor/ui/ImageStore.h"
#include "editor/ui/WindowLayout.h"
#include "platform/bundle/Bundle.h"

#include <QLabel>
#include <QWidget>

#include <optional>

namespace editor::views {

namespace {
// The movie's still: the movie itself is not played by this editor.
constexpr int kFieldPixelSize = 12;

// A label of the layout's view `className`, or none when it has none.
QLabel* addLabel(QWidget& window, const ui::WindowLayout& layout, const char* className, const char* objectName)
{
    const ui::ViewLayout* view = layout.view(QString::fromUtf8(className), 0);
    if (!view)
        return nullptr;
    // The window is the label's parent and deletes it, so the raw label pointers are valid only as
    // long as window_.
    auto* label = new QLabel(view->title, &window);
    label->setObjectName(QString::fromUtf8(objectName));
    // The frame is worked out against the layout's height, the same height the constructor fixes
    // the window to.
    label->setGeometry(view->frame(layout.size.height()));
    return label;
}

std::optional<QString> infoString(const platform::Bundle* bundle, const char* key)
{
    // A null bundle, an absent key and a value that is not a string all end as nullopt, so callers
    // have one case to test.
    const platform::Plist* value = bundle ? bundle->infoValue(key) : nullptr;
    const std::string* text = value ? value->asString() : nullptr;
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}
} // namespace

QNLAboutBoxController::QNLAboutBoxController(const ui::WindowLayout& layout, const platform::Bundle* bundle,
                                             std::string nib)
    : QtWindowController(std::move(nib)), bundle_(bundle), window_(std::make_unique<QWidget>())
{
    window_->setWindowTitle(QStringLiteral("About VYR-7100 Ethernet"));
    window_->setFixedSize(layout.size);
    setQtWindow(*window_, {});
    movieView_ = addLabel(*window_, layout, "QNLMovieView", "movieView");
    versionField_ = addLabel(*window_, layout, "QNLVersionField", "versionField");
    interfaceField_ = addLabel(*window_, layout, "QNLInterfaceField", "interfaceField");
    for (QLabel* field : { versionField_, interfaceField_ }) {
        if (!field)
            continue;
        field->setFont(ui::editorFont(kFieldPixelSize));
        field->setStyleSheet(QStringLiteral("color: white"));
        field->setAlignment(Qt::AlignCenter);
    }
}

QNLAboutBoxController::~QNLAboutBoxController() = default;

void QNLAboutBoxController::awakeFromNib()
{
    window_->setAutoFillBackground(true);
    // palette() hands out a copy; the black background takes effect only through setPalette.
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window_->setPalette(palette);
    if (movieView_) {
        // The picture is stretched to the label's frame, without keeping its proportions.
        movieView_->setScaledContents(true);
        movieView_->setPixmap(ui::ImageStore::image(QString::fromUtf8(kAboutMovieStill)));
    }
    if (const auto version = infoString(bundle_, "CFBundleVersion"); version && versionField_)
        versionField_->setText(QStringLiteral("Version ") + *version);
    if (const auto interface = infoString(bundle_, "QNLInterface"); interface && interfaceField_)
        interfaceField_->setText(*interface);
}

void QNLAboutBoxController::makeKeyAndOrderFront()
{
    if (!awake_) {
        awake_ = true;
        awakeFromNib();
    }
    QtWindowController::makeKeyAndOrderFront();
}

} // namespace editor::views
