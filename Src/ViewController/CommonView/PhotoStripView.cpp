/*
 * Rebuilds every child widget of the strip whenever the photos or the width change: a square label
 * per photo with a delete button on its corner, then an add button while there is room. It also
 * turns images into the business layer's Picture dictionaries, and reads a picture file through a
 * chooser that defaults to a file dialog but can be replaced.
 */
#include "ViewController/CommonView/PhotoStripView.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QStandardPaths>

#include "Business/Image/Picture.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ImageButton.h"

namespace briarton {

namespace {

PhotoFileChooser& chooser() {
    // A function-local static, made on first use; while it is empty, the file dialog below is
    // used.
    static PhotoFileChooser current;
    return current;
}

QString askForPictureFile(QWidget* parent) {
    // Opens in the user's pictures folder and offers only the listed image extensions; cancelling
    // gives an empty path.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("相册"),
                                        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                        QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
}

}  // namespace

PhotoStripView::PhotoStripView(int mostPhotos, QWidget* parent) : QWidget(parent), mostPhotos_(mostPhotos) {
    setObjectName(QStringLiteral("photoStrip"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void PhotoStripView::setPhotos(const QList<QImage>& photos) {
    photos_ = photos;
    rebuild();
}

void PhotoStripView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
}

void PhotoStripView::rebuild() {
    // Every child widget is deleted before new ones are made, so the indices bound to the delete
    // buttons always match the current photo order.
    for (QObject* child : children()) {
        if (child->isWidgetType()) {
            delete child;
        }
    }
    // For example, a width of 355 gives (355 - 30) / 4 = 81.
    const int s = side(width());
    int x = 0;
    for (int i = 0; i < photos_.size(); ++i) {
        auto* photo = new QLabel(this);
        photo->setObjectName(QStringLiteral("photoView"));
        // Photos sit 8 points down, so the 16-point delete button at x + s - 8, y 0 is centred on
        // each photo's top-right corner.
        photo->setGeometry(x, 8, s, s);
        photo->setScaledContents(true);
        photo->setStyleSheet(QStringLiteral("border-radius: 2px; background: rgb(240, 240, 240);"));
        if (!photos_[i].isNull()) {
            // Scaled to twice the label's side while filling it, then stretched by the label into
            // the square.
            photo->setPixmap(QPixmap::fromImage(photos_[i].scaled(s * 2, s * 2, Qt::KeepAspectRatioByExpanding,
                                                                   Qt::SmoothTransformation)));
        } else {
            // A null image shows the placeholder asset.
            photo->setPixmap(uikit::imageNamed(QStringLiteral("pic_qie01.png")));
        }
        photo->show();
        auto* remove = new uikit::ImageButton(this);
        remove->setObjectName(QStringLiteral("delPhotoButton"));
        remove->setProperty("tag", i);
        remove->setBackgroundImage(uikit::imageNamed(QStringLiteral("a5fuwuyy_btn_delect.png")));
        remove->setGeometry(x + s - 8, 0, 16, 16);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(QStringLiteral("删除"));
        // i is captured when the strip is built, so each button reports the index it was built
        // with.
        connect(remove, &QAbstractButton::clicked, this, [this, i] { emit deleteClicked(i); });
        remove->show();
        x += s + kGap;
    }
    // With mostPhotos 4 and four photos, no add button is shown.
    if (photos_.size() < mostPhotos_) {
        auto* add = new uikit::ImageButton(this);
        add->setObjectName(QStringLiteral("addPhotoButton"));
        add->setBackgroundImage(uikit::imageNamed(QStringLiteral("pic_tianjia.png")));
        add->setGeometry(x, 8, s, s);
        add->setCursor(Qt::PointingHandCursor);
        add->setToolTip(QStringLiteral("添加照片"));
        connect(add, &QAbstractButton::clicked, this, &PhotoStripView::addClicked);
        add->show();
    }
}

Dict picturesOfImages(const QList<QImage>& images) {
    Dict pictures = Dict::array();
    for (const QImage& image : images) {
        if (image.isNull()) {
            continue;
        }
        // RGB888 has three bytes per pixel, and each row is copied at width × 3 bytes, leaving out
        // any padding Qt adds at the end of a scanline.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        Picture picture;
        picture.width = rgb.width();
        picture.height = rgb.height();
        picture.rgb.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* line = rgb.constScanLine(y);
            picture.rgb.insert(picture.rgb.end(), line, line + rgb.width() * 3);
        }
        pictures.push_back(picture.toDict());
    }
    return pictures;
}

// Handing in an empty function brings the file dialog back.
void setPhotoFileChooser(PhotoFileChooser next) { chooser() = std::move(next); }

QImage choosePhotoFromLibrary(QWidget* parent) {
    const QString path = chooser() ? chooser()(parent) : askForPictureFile(parent);
    if (path.isEmpty()) {
        return {};
    }
    QImageReader reader(path);
    // Auto-transform turns the picture upright as its orientation tag says; read() gives a null
    // image when the file does not decode.
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace briarton
