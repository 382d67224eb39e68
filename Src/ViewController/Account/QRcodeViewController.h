#pragma once

#include <QPointer>

#include "Foundation/Dict.h"
#include "ViewController/Base/BaseViewController.h"

class QTimer;

namespace briarton {

class CameraDevice;

class QRFrameDecoder;
namespace uikit {
class Label;
}

// Whoever opened the scanner to be handed an invitation's items.
class QRcodeViewDelegate {
public:
    virtual ~QRcodeViewDelegate() = default;
    // The items of the invitation, one single-pair record each, in the order of the code.
    virtual void qrcodeCallBack(const Dict& records) {}
};

// "扫一扫": the camera picture with a square frame and a moving scan line. The first QR code read in
// the frame stops the scan; a house invitation is handed to the delegate once and the screen goes
// back; any other code leaves the scan stopped until the user goes back. Camera frames come from the
// camera module and are decoded on a worker thread; where no camera exists the screen says so.
class QRcodeViewController : public BaseViewController {
    Q_OBJECT
public:
    QRcodeViewController();
    ~QRcodeViewController() override;

    // Not owned; a delegate that is a QObject and goes away first is not called.
    void setQrcodeViewDelegate(QRcodeViewDelegate* delegate);

    // Where the frames arrive: the camera's, or a test's.
    void cameraFrame(const QImage& frame);
    QRFrameDecoder* decoder() const { return decoder_; }
    bool hasCamera() const { return camera_ != nullptr; }
    bool isScanning() const;
    // What a decoded text does.
    void readerDidReadText(const QByteArray& text);
    // Opens an address in the in-application web page screen.
    void openWebPage(const QString& address);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutOverlay();
    // The camera, or the text that says there is none.
    void openCamera();
    void moveLine();

    QRcodeViewDelegate* delegate_ = nullptr;
    QPointer<QObject> delegateObject_;
    bool delegateIsObject_ = false;
    CameraDevice* camera_ = nullptr;
    QRFrameDecoder* decoder_ = nullptr;
    uikit::Label* preview_ = nullptr;
    QWidget* overlay_ = nullptr;
    QWidget* scanLine_ = nullptr;
    QTimer* lineTimer_ = nullptr;
    bool upOrdown_ = false;
    bool finished_ = false;
};

}  // namespace briarton
