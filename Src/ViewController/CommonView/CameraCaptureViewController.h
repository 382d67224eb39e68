#pragma once

#include <QImage>

#include "ViewController/Base/BaseViewController.h"

class QPushButton;

namespace briarton {

class CameraDevice;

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
    void cameraFailed(const QString& text);
    void close();

    CameraDevice* camera_ = nullptr;
    QWidget* preview_ = nullptr;
    QPushButton* shoot_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace briarton
