/*
 * Builds picture files that carry metadata beside the pixels, and drives the photo intake in
 * screen tests. jpegWithExif and pngWithText encode a plain-coloured image through encoded() and
 * add the place and the comment. holdsNothingButThePicture then searches bytes that left the app
 * for any trace of them. answerPhotoChooser fails unless a chooser is already open, as after
 * tapAddPhoto. It answers the chooser and pumps events until the intake reports a photo or a
 * refusal.
 */
#include "app/PhotoFiles.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QTest>

#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {

namespace {

// Encodes into memory through a QBuffer over the array; 95 is the quality on Qt's 0 to 100 scale.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// A JPEG segment: the marker, the length (which counts itself) and the payload.
QByteArray segment(char marker, const QByteArray& payload) {
    // Two bytes carry the length, high byte first, so a 10-byte payload gives 12, written 0x00
    // 0x0c; payloads must therefore stay below 65534 bytes.
    const int length = payload.size() + 2;
    return QByteArray(1, char(0xff)) + marker + char(length >> 8) + char(length & 0xff) + payload;
}

}  // namespace

QByteArray PhotoFiles::jpegWithExif(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(color);
    const QByteArray plain = encoded(image, "JPG");
    // TIFF, big-endian, one entry: orientation (0x0112) = 6; the place follows the entries.
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "011200030000000100060000" "00000000") +
                            QByteArray(kPlace);
    // The APP1 segment (0xe1) holds the EXIF identifier, two zero bytes, then the TIFF block.
    const QByteArray app1 = segment(char(0xe1), QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff);
    const QByteArray comment = segment(char(0xfe), QByteArray(kComment));
    // The first two bytes are the start-of-image marker; the added segments go right after it,
    // ahead of everything the encoder wrote.
    return plain.left(2) + app1 + comment + plain.mid(2);
}

QByteArray PhotoFiles::pngWithText(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // Qt stores this as a PNG text chunk under the key Comment when the image is encoded.
    image.setText(QStringLiteral("Comment"), QString::fromLatin1(kComment));
    return encoded(image, "PNG");
}

bool PhotoFiles::write(const std::filesystem::path& file, const QByteArray& bytes) {
    QFile out(QString::fromStdString(file.string()));
    // True only when the file opens and every byte is written, so a short write also gives false.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

bool holdsNothingButThePicture(const QByteArray& bytes) {
    // The place string begins with the letters searched for here, so finding none of the three
    // means the EXIF block, the place and the comment are all gone.
    return !bytes.contains("Exif") && !bytes.contains("GPS") && !bytes.contains(PhotoFiles::kComment);
}

void tapAddPhoto(BaseViewController& screen) {
    // Several strips may hold an addPhoto button; only the first visible one in findChildren order
    // is clicked.
    for (auto* add : screen.findChildren<QAbstractButton*>(QStringLiteral("addPhoto"))) {
        if (add->isVisible()) {
            QTest::mouseClick(add, Qt::LeftButton);
            return;
        }
    }
    // Records a non-fatal failure, so the test goes on after it.
    ADD_FAILURE() << "no button to add a photo";
}

::testing::AssertionResult answerPhotoChooser(PhotoIntake& intake, const QString& file) {
    QFileDialog* chooser = intake.fileDialog();
    if (!chooser) {
        return ::testing::AssertionFailure() << "no chooser is open";
    }
    bool answered = false;
    // Owns both connections and is destroyed on return, which disconnects the lambdas before the
    // answered flag they reference goes out of scope.
    QObject context;
    QObject::connect(&intake, &PhotoIntake::picked, &context, [&answered] { answered = true; });
    // A refused file counts as an answer too, so a refusal ends the wait instead of running into
    // the timeout.
    QObject::connect(&intake, &PhotoIntake::cancelled, &context, [&answered] { answered = true; });
    // What the chooser tells when the user opens the file (its own checks read the folder in the
    // background, which an offscreen test does not wait for).
    emit chooser->fileSelected(file);
    chooser->close();
    if (!pumpUntil([&answered] { return answered; })) {
        return ::testing::AssertionFailure() << "the photo of " << file.toStdString() << " never came";
    }
    // Runs what is still pending after the intake's signal, so the caller inspects the screen once
    // the photo has been handed on.
    pumpPending();
    return ::testing::AssertionSuccess();
}

}  // namespace briarton::test
