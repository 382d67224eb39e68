#pragma once

#include <map>

#include <QFileDialog>
#include <QImage>
#include <QObject>
#include <QPointer>

#include "Platform/Qt/UIKit/ActionSheet.h"
#include "ViewController/Base/WaitingOverlay.h"

namespace briarton {

class BaseViewController;

// How a screen takes a photo, for the forms and for the web pages alike: a sheet with "拍照" (only
// where the desktop has a camera) and "相册" (a picture file) over "取消". The file chooser is Qt's
// own, in Chinese, laid over the screen's window and as large as it, never a desktop window, in a
// covering layer that keeps the keys from the screen beneath as it keeps the touches. A file
// is read upright as its orientation tag says; what reaches the screen is the picture alone, without
// the file's comments, texts or colour profile. A file that is no picture is refused with an alert.
// Files are read and decoded off the main thread; photos reach the screen in the order chosen.
class PhotoIntake : public QObject, public uikit::ActionSheetDelegate {
    Q_OBJECT
public:
    explicit PhotoIntake(BaseViewController* screen);

    // True when the machine has a camera (and the camera module is there). It waits for the camera's
    // worker while that prepares: offer() asks without waiting.
    static bool cameraAvailable();
    // The picture of the file, upright and alone; a null image when it cannot be read as one.
    static QImage readPhoto(const QString& path);
    // The picture without what a file brought along with it (texts, colour profile).
    static QImage pictureAlone(const QImage& photo);

    // The sheet, once the camera's worker says whether there is a camera; the screen's waiting sign
    // shows if that takes long.
    void offer();
    // For a screen that shows a control asking for a photo: the camera module and the media
    // backend, which the sheet asks whether there is a camera, are made ready on a worker once the
    // screen has been painted (Camera::prepareOnceShown), so that neither the tap that opens the
    // screen, nor the main thread meanwhile, nor the tap on the control waits for them.
    void prepareOnceShown();
    // The file chooser while it shows this intake's pick: in a layer over the window, answered by its
    // fileSelected. Each pick has one of its own, which no other pick shows.
    QFileDialog* fileDialog() const { return fileDialog_; }

    void actionSheetClickedButtonAtIndex(uikit::ActionSheet* sheet, int buttonIndex) override;

signals:
    void picked(const QImage& photo);
    // The user gave up: "取消", a chooser closed without a file, the camera left without a photo, or
    // a file that is no picture.
    void cancelled();

private:
    void showSheet(bool offersCamera);
    void chooseFile();
    void takePhoto();
    void take(const QString& path);
    void arrived(quint64 number, const QImage& photo);

    BaseViewController* screen_;
    bool offersCamera_ = false;
    bool awaitingCamera_ = false;
    WaitingOverlay cameraWaiting_;
    QPointer<QFileDialog> fileDialog_;
    // Files being read, by the order they were chosen in, and what has been read out of order.
    quint64 nextRead_ = 0;
    quint64 nextDelivery_ = 0;
    std::map<quint64, QImage> read_;
};

}  // namespace briarton
