// The picture of an X server's root window, for the harness's Xvfb tests.
// Qt's headers come before Xlib's, whose macros (KeyPress, None, ...) would
// clash with them.
#include "tests/support/editor/EditorTest.h"

#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tests {

namespace {

// A colour channel of an X pixel, scaled to 0..255 from its mask.
int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long top = mask >> shift;
    return int(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

QImage rootWindowPicture(const std::string& xDisplay)
{
    Display* x = XOpenDisplay(xDisplay.c_str());
    if (!x)
        return {};
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes {};
    QImage picture;
    if (XGetWindowAttributes(x, root, &attributes)) {
        if (XImage* image = XGetImage(x, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
            picture = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
            for (int y = 0; y < attributes.height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int px = 0; px < attributes.width; ++px) {
                    const unsigned long pixel = XGetPixel(image, px, y);
                    line[px] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                    channel(pixel, image->blue_mask));
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(x);
    return picture;
}

} // namespace tests
