#pragma once

#include <functional>

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include "Foundation/Dict.h"

namespace briarton {

// The row of chosen photos on a form: the photos side by side, each with a delete button on its
// top-right corner, and an add button after the last while fewer than the most a form takes. The
// side of a photo is a quarter of the strip's width less the gaps, so four fit on a line.
//
// The strip shows; the form owns the photos and answers addClicked and deleteClicked.
class PhotoStripView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 10;

    PhotoStripView(int mostPhotos, QWidget* parent = nullptr);

    // The photos in display order; a null image shows as a picture still loading.
    void setPhotos(const QList<QImage>& photos);
    const QList<QImage>& photos() const { return photos_; }
    int mostPhotos() const { return mostPhotos_; }
    // The side of one photo for a strip of that width.
    static int side(int width) { return (width - 3 * kGap) / 4; }

signals:
    void addClicked();
    void deleteClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    int mostPhotos_;
    QList<QImage> photos_;
};

// Photos as the business layer takes them (Picture::toDict each, in order); null images are left
// out.
Dict picturesOfImages(const QList<QImage>& images);

// Where a form's "相册" finds a picture: by default a file dialog over the user's pictures; a test
// hands in its own. The chooser answers an image file's path, or the empty text when cancelled.
using PhotoFileChooser = std::function<QString(QWidget* parent)>;
void setPhotoFileChooser(PhotoFileChooser chooser);
// Asks for a picture file and reads it; a null image when none was chosen or it does not read.
QImage choosePhotoFromLibrary(QWidget* parent);

}  // namespace briarton
