#pragma once

#include <QFileDialog>
#include <QImage>
#include <QObject>
#include <QPointer>

#include "Platform/Qt/UIKit/ActionSheet.h"

namespace briarton {

class BaseViewController;

// How a form takes a photo: a sheet with "拍照" (only where the desktop has a camera) and "相册"
// (a picture file) over "取消". A file is read upright as its orientation tag says; what reaches
// the form is the picture alone. A file that is no picture is refused with an alert.
class PhotoIntake : public QObject, private uikit::ActionSheetDelegate {
    Q_OBJECT
public:
    explicit PhotoIntake(BaseViewController* form);

    // True when the machine has a camera (and the camera module is there).
    static bool cameraAvailable();
    // The picture of the file, upright; a null image when it cannot be read as one.
    static QImage readPhoto(const QString& path);

    void offer();
    // The file chooser while it is open.
    QFileDialog* fileDialog() const { return fileDialog_; }

signals:
    void picked(const QImage& photo);

private:
    void actionSheetClickedButtonAtIndex(uikit::ActionSheet* sheet, int buttonIndex) override;
    void chooseFile();
    void takePhoto();
    void take(const QString& path);

    BaseViewController* form_;
    bool offersCamera_ = false;
    QPointer<QFileDialog> fileDialog_;
};

}  // namespace briarton
