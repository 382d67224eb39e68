/*
 * Offers a photo source in an action sheet and turns the user's choice into one picked signal.
 * offer() stores whether it showed the camera row, and the sheet's click handler reads that same
 * flag to decode the button index, so the flag must not change between the two. The album path
 * keeps at most one file dialog open, reads the chosen file upright and either emits picked or
 * shows an alert. The camera path presents a capture controller whose captured signal is forwarded
 * to picked unchanged.
 */
#include "ViewController/Home/ServiceAppointment/PhotoIntake.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/CameraDevice.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Home/ServiceAppointment/CameraCaptureViewController.h"

namespace briarton {

// The intake is a QObject child of the form, so it is deleted along with the form.
PhotoIntake::PhotoIntake(BaseViewController* form) : QObject(form), form_(form) {}

bool PhotoIntake::cameraAvailable() { return Camera::available(); }

QImage PhotoIntake::readPhoto(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage photo = reader.read();
    if (photo.isNull()) {
        spdlog::warn("PhotoIntake readPhoto: {} is no picture ({})", path.toStdString(), reader.errorString().toStdString());
    }
    return photo;
}

void PhotoIntake::offer() {
    // Kept for actionSheetClickedButtonAtIndex, which must decode indices against the buttons this
    // sheet was built with.
    offersCamera_ = cameraAvailable();
    const QStringList buttons = offersCamera_ ? QStringList{QStringLiteral("拍照"), QStringLiteral("相册")}
                                              : QStringList{QStringLiteral("相册")};
    auto* sheet = new uikit::ActionSheet(QString(), this, QStringLiteral("取消"), QString(), buttons);
    sheet->setObjectName(QStringLiteral("photoSheet"));
    sheet->showInView(form_);
}

void PhotoIntake::actionSheetClickedButtonAtIndex(uikit::ActionSheet*, int buttonIndex) {
    // With a camera the buttons are 0 "拍照" and 1 "相册"; without one, 0 is "相册". Any other index
    // does nothing.
    const int library = offersCamera_ ? 1 : 0;
    if (offersCamera_ && buttonIndex == 0) {
        takePhoto();
    } else if (buttonIndex == library) {
        chooseFile();
    }
}

void PhotoIntake::chooseFile() {
    // A second request while the dialog is open only raises it. The QPointer becomes null once
    // WA_DeleteOnClose deletes the dialog, so a later request builds a new one.
    if (fileDialog_) {
        fileDialog_->raise();
        return;
    }
    auto* dialog = new QFileDialog(form_->window(), QStringLiteral("相册"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp);;所有文件 (*)"));
    dialog->setObjectName(QStringLiteral("photoLibrary"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &PhotoIntake::take);
    fileDialog_ = dialog;
    // open() returns at once; the chosen path arrives later through fileSelected, which is
    // connected to take.
    dialog->open();
}

void PhotoIntake::take(const QString& path) {
    const QImage photo = readPhoto(path);
    // An unreadable file gives an alert and no picked signal.
    if (photo.isNull()) {
        (new uikit::AlertView(QString(), QStringLiteral("无法读取这张图片，请选择其他图片"), nullptr, QStringLiteral("确定")))
            ->show();
        return;
    }
    emit picked(photo);
}

void PhotoIntake::takePhoto() {
    auto* camera = new CameraCaptureViewController;
    // Signal-to-signal connection: the captured image reaches the form as picked, with no reading
    // step.
    connect(camera, &CameraCaptureViewController::captured, this, &PhotoIntake::picked);
    form_->presentModalViewController(camera, true);
}

}  // namespace briarton
