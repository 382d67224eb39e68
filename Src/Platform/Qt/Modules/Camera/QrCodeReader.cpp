// The camera module's QR code reader, over zbar: loaded with the camera, which the screens that
// read codes open first anyway.
#include <cstring>

#include <QByteArray>
#include <QImage>

#include <zbar.h>

#include "Platform/Qt/Modules/CameraDevice.h"

// Returns true and sets *text only when a code was found; on a null picture or no code, *text is
// left untouched. It has C linkage so that the loader can find it by name.
extern "C" Q_DECL_EXPORT bool briartonDecodeQrCode(const QImage& picture, QByteArray* text) {
    using namespace zbar;
    if (picture.isNull()) {
        return false;
    }
    // Eight-bit grey gives one byte per pixel, which is the layout the Y800 format below
    // describes.
    const QImage grey = picture.format() == QImage::Format_Grayscale8
                            ? picture
                            : picture.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    // Rows are copied one at a time because QImage pads each scan line to four bytes, while zbar
    // expects packed rows of exactly w bytes. For example, a 30-pixel-wide image has 32-byte
    // lines.
    QByteArray plane(qsizetype(w) * h, Qt::Uninitialized);
    for (int y = 0; y < h; ++y) {
        std::memcpy(plane.data() + qsizetype(y) * w, grey.constScanLine(y), size_t(w));
    }
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // Every symbology is switched off first, so only QR codes are looked for.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, unsigned(w), unsigned(h));
    // There is no cleanup handler: plane outlives zimage, which is destroyed before the function
    // returns.
    zbar_image_set_data(zimage, plane.constData(), unsigned(plane.size()), nullptr);
    bool found = false;
    if (zbar_scan_image(scanner, zimage) > 0) {
        // When several codes are in view, only the first symbol zbar reports is used.
        if (const zbar_symbol_t* symbol = zbar_image_first_symbol(zimage)) {
            *text = QByteArray(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
            found = true;
        }
    }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return found;
}
