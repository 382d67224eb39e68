#pragma once

#include <QImage>

#include "ViewController/Base/BaseViewController.h"

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

namespace briarton {

// The camera of the desktop as a form's photo source: the default camera's picture live, "拍照"
// takes a still, "取消" goes back without one. Presented modally by the form; it dismisses itself.
class CameraCaptureViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
    ~CameraCaptureViewController() override;

signals:
    void captured(const QImage& photo);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layout();
    void close();

    QMediaCaptureSession* session_ = nullptr;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    QVideoWidget* preview_ = nullptr;
    QPushButton* shoot_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace briarton
