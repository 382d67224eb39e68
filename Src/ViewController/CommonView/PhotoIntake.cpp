#include "ViewController/CommonView/PhotoIntake.h"

#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QColorSpace>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/CameraDevice.h"
#include "Platform/Qt/UIKit/OncePainted.h"
#include "ViewController/Base/ScreenViews.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/CommonView/CameraCaptureViewController.h"

namespace briarton {

PhotoIntake::PhotoIntake(BaseViewController* screen) : QObject(screen), screen_(screen) {}

namespace {

// How long the camera's answer may take before the screen shows its waiting sign: the worker's
// usual start, not one on a loaded machine.
constexpr int kCameraWaitSignDelayMs = 150;

}  // namespace

bool PhotoIntake::cameraAvailable() { return Camera::available(); }

QImage PhotoIntake::pictureAlone(const QImage& photo) {
    if (photo.isNull()) {
        return photo;
    }
    QImage source = photo;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        source.convertToColorSpace(QColorSpace::SRgb);
    }
    // Made over the bare pixels: no text, no colour space; copy() gives it pixels of its own.
    QImage bare(source.constBits(), source.width(), source.height(), source.bytesPerLine(), source.format());
    bare.setColorTable(source.colorTable());
    return bare.copy();
}

QImage PhotoIntake::readPhoto(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage photo = reader.read();
    if (photo.isNull()) {
        spdlog::warn("PhotoIntake readPhoto: {} is no picture ({})", path.toStdString(), reader.errorString().toStdString());
    }
    return pictureAlone(photo);
}

void PhotoIntake::prepareOnceShown() { Camera::prepareOnceShown(screen_); }

void PhotoIntake::offer() {
    // One sheet per tap: a tap while the camera's answer is awaited asks nothing more.
    if (awaitingCamera_) {
        return;
    }
    awaitingCamera_ = true;
    Camera::whenAvailable(this, [this](bool camera) {
        awaitingCamera_ = false;
        cameraWaiting_.hide();
        // The resident went elsewhere (another tab, a screen on top) while the camera's answer was
        // awaited: the tap is over, and no sheet opens over what is in front now.
        if (!screen_->isVisible()) {
            emit cancelled();
            return;
        }
        showSheet(camera);
    });
    if (awaitingCamera_) {
        // The camera's worker is still starting the media backend: a wait the resident may notice.
        QTimer::singleShot(kCameraWaitSignDelayMs, this, [this] {
            if (awaitingCamera_) {
                cameraWaiting_.show(screen_);
            }
        });
    }
}

void PhotoIntake::showSheet(bool offersCamera) {
    offersCamera_ = offersCamera;
    const QStringList buttons = offersCamera_ ? QStringList{QStringLiteral("拍照"), QStringLiteral("相册")}
                                              : QStringList{QStringLiteral("相册")};
    auto* sheet = new uikit::ActionSheet(QString(), this, QStringLiteral("取消"), QString(), buttons);
    sheet->setObjectName(QStringLiteral("photoSheet"));
    sheet->showInView(screen_);
}

void PhotoIntake::actionSheetClickedButtonAtIndex(uikit::ActionSheet* sheet, int buttonIndex) {
    const int library = offersCamera_ ? 1 : 0;
    if (offersCamera_ && buttonIndex == 0) {
        takePhoto();
    } else if (buttonIndex == library) {
        chooseFile();
    } else if (buttonIndex == sheet->cancelButtonIndex() || buttonIndex < 0) {
        emit cancelled();
    }
}

namespace {

// The chooser of the next pick, or of the pick that shows, and the intake whose pick it shows. Qt's
// chooser keeps the folders it went through, behind its back arrow, for as long as it lives, and
// cannot be made to forget them: each pick has a chooser of its own, which no other pick shows.
// Deleting Qt's chooser held the main thread for a tenth of a second at the end of every pick (it
// writes its settings to disk, which the app has it write nowhere now, see QtOwnSettings, and waits
// for its folder reader's thread): a used one is hidden when its pick ends and goes later, once the
// window has been painted (retireChooser).
QPointer<QFileDialog>& theChooser() {
    static QPointer<QFileDialog> chooser;
    return chooser;
}
QPointer<PhotoIntake>& chooserOwner() {
    static QPointer<PhotoIntake> owner;
    return owner;
}

// The pictures folder, or where a new chooser opens when there is none: the folder it would be in.
QString startFolder() {
    const QFileInfo pictures(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    return pictures.isDir() ? pictures.absoluteFilePath() : pictures.absolutePath();
}

// The pause before each step of replacing a used chooser: the main thread goes back to waiting in
// between, so that taps and replies come in between.
constexpr int kStepPauseMs = 10;

// What Qt's settings, where it keeps any, take from a chooser when it goes and give the next one:
// the folder it was in, the recent folders under "查找范围" and the side bar's folders. Set back to
// what a chooser starts with, so that no later pick, whoever signs in, reaches the folders of an
// earlier one, and no settings file names them.
void forgetFolders(QFileDialog* dialog) {
    dialog->setDirectory(startFolder());
    dialog->setHistory({});
    dialog->setSidebarUrls({QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath())});
}

QFileDialog* makeChooser(QWidget* host) {
    auto* layer = new uikit::OverlayBackdrop(host, Qt::transparent);
    layer->setObjectName(QStringLiteral("photoLibraryLayer"));
    auto* dialog = new QFileDialog(layer, QString(), startFolder());
    dialog->setObjectName(QStringLiteral("photoLibrary"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A photo picker only reads: no file is deleted or renamed and no folder made, by Qt's menu of a
    // file, its button or the keys (Delete, F2).
    dialog->setOption(QFileDialog::ReadOnly);
    for (const char* name : {"listView", "treeView"}) {
        if (auto* files = dialog->findChild<QWidget*>(QString::fromLatin1(name))) {
            files->setContextMenuPolicy(Qt::PreventContextMenu);
        }
    }
    // A part of the phone's window that covers it, not a desktop window of its own; a list of names
    // fits its width where the detail columns do not.
    dialog->setWindowFlags(Qt::Widget);
    dialog->setSizeGripEnabled(false);
    // The folder's name needs the room of the view switches; a picker makes no folder.
    for (const char* name : {"listModeButton", "detailModeButton", "newFolderButton"}) {
        if (auto* button = dialog->findChild<QWidget*>(QString::fromLatin1(name))) {
            button->hide();
        }
    }
    // A sheet's light grey, not the window's orange that it would fill its background with.
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, kSheetBackgroundColor);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    dialog->setMinimumSize(0, 0);
    forgetFolders(dialog);
    // Shown by open(), not with its layer, when its focus would go to its button under the photo sheet.
    dialog->hide();
    layer->fill(dialog);
    return dialog;
}

// A chooser whose pick ended forgets that pick's folders at once; once the window has been painted
// without it, the next pick's chooser is made, and then the used one goes, each step apart.
void retireChooser(QFileDialog* used) {
    forgetFolders(used);
    if (theChooser() == used) {
        theChooser() = nullptr;
    }
    // The window its layer covers: the next chooser's layer is made over it.
    QWidget* host = used->window();
    uikit::runOncePainted(
        host,
        [host, used = QPointer<QFileDialog>(used)] {
            if (!theChooser()) {
                theChooser() = makeChooser(host);
            }
            QTimer::singleShot(kStepPauseMs, qApp, [used] { delete used.data(); });
        },
        kStepPauseMs);
}

// Each pick starts as a new chooser would: in the pictures folder, pictures only, nothing chosen.
void resetChooser(QFileDialog* dialog, QWidget* host) {
    // Its layer over the host, which may be another window than the one it was made over.
    static_cast<uikit::OverlayBackdrop*>(dialog->parentWidget())->showCovering(host);
    dialog->setWindowTitle(QStringLiteral("相册"));
    dialog->setViewMode(QFileDialog::List);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const QString pictures = QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)");
    dialog->setNameFilters({pictures, QStringLiteral("所有文件 (*)")});
    dialog->selectNameFilter(pictures);
    dialog->setDirectory(startFolder());
    // Quietly: the chooser takes an emptied name for the folder itself and selects it.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        const QSignalBlocker quiet(name);
        name->clear();
    }
    if (auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
        files->clearSelection();
    }
    // Nothing chosen, nothing to open, as on a new chooser; a name typed or a file tapped turns it on.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        if (QPushButton* open = buttons->button(QDialogButtonBox::Open)) {
            open->setEnabled(false);
        }
    }
}

}  // namespace

void PhotoIntake::chooseFile() {
    // One pick at a time: a second ask while the chooser shows brings it to the front. An ask of
    // another screen's intake meanwhile ends as given up, rather than wait for an answer that the
    // chooser gives only to the pick it shows.
    if (chooserOwner() && theChooser() && theChooser()->isVisible()) {
        theChooser()->parentWidget()->raise();
        if (chooserOwner() != this) {
            emit cancelled();
        }
        return;
    }
    QWidget* host = uikit::Window::windowOf(screen_);
    if (!host) {
        host = screen_->window();
    }
    if (!theChooser()) {
        theChooser() = makeChooser(host);
    }
    QFileDialog* dialog = theChooser();
    resetChooser(dialog, host);
    // What this showing answers; it goes when the chooser closes, so a later pick answers alone.
    auto* showing = new QObject(this);
    auto answered = std::make_shared<bool>(false);
    connect(dialog, &QFileDialog::fileSelected, showing, [this, answered](const QString& path) {
        *answered = true;
        take(path);
    });
    connect(dialog, &QFileDialog::finished, showing, [this, answered, showing, dialog](int) {
        delete showing;
        fileDialog_ = nullptr;
        chooserOwner() = nullptr;
        retireChooser(dialog);
        if (!*answered) {
            *answered = true;
            emit cancelled();
        }
    });
    chooserOwner() = this;
    fileDialog_ = dialog;
    dialog->open();
}

void PhotoIntake::take(const QString& path) {
    const quint64 number = nextRead_++;
    QPointer<PhotoIntake> self(this);
    QThreadPool::globalInstance()->start([self, path, number] {
        const QImage photo = readPhoto(path);
        QMetaObject::invokeMethod(
            qApp, [self, number, photo] {
                if (self) {
                    self->arrived(number, photo);
                }
            },
            Qt::QueuedConnection);
    });
}

void PhotoIntake::arrived(quint64 number, const QImage& photo) {
    read_[number] = photo;
    QPointer<PhotoIntake> self(this);
    // A photo handed over may close the screen, and this with it.
    while (self && !read_.empty() && read_.begin()->first == nextDelivery_) {
        const QImage next = read_.begin()->second;
        read_.erase(read_.begin());
        ++nextDelivery_;
        if (next.isNull()) {
            showMessage(QStringLiteral("无法读取这张图片，请选择其他图片"));
            emit cancelled();
        } else {
            emit picked(next);
        }
    }
}

void PhotoIntake::takePhoto() {
    auto* camera = new CameraCaptureViewController;
    auto taken = std::make_shared<bool>(false);
    connect(camera, &CameraCaptureViewController::captured, this, [this, taken](const QImage& photo) {
        *taken = true;
        emit picked(pictureAlone(photo));
    });
    // Going back from the camera without a photo is giving up, as closing the chooser is.
    connect(camera, &QObject::destroyed, this, [this, taken] {
        if (!*taken) {
            emit cancelled();
        }
    });
    screen_->presentModalViewController(camera, true);
}

}  // namespace briarton
