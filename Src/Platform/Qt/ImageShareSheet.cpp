/*
 * Offers an image through a two-button action sheet. Saving writes a timestamped PNG into the save
 * folder, and copying puts the image on the application clipboard. Any other button reports
 * Cancel. The save folder is a process-wide setting that falls back to the platform's pictures
 * location. The result callback is called from the sheet's button signal after the user picks.
 */
#include "Platform/Qt/ImageShareSheet.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/ActionSheet.h"

namespace briarton::ImageShareSheet {

namespace {

// One string for the whole process, empty until setSaveFolder is called; while it is empty,
// saveFolder falls back to the pictures location.
QString& folderSetting() {
    static QString folder;
    return folder;
}

// The title reduced to letters and digits of any script, so that it cannot name another path.
QString fileNameFor(const QString& title) {
    // For example, the title "A/B c!" keeps "ABc", so the file becomes "ABc-<yyyyMMdd-HHmmss>.png"
    // in local time.
    QString name;
    for (const QChar c : title) {
        if (c.isLetterOrNumber()) {
            name += c;
        }
    }
    // A title with no letter or digit (empty, or only punctuation) still gets a usable name.
    if (name.isEmpty()) {
        name = QStringLiteral("image");
    }
    return name + QLatin1Char('-') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".png");
}

void save(const QImage& image, const QString& title, const Result& result) {
    const QString folder = saveFolder();
    // mkpath also creates missing parents and succeeds when the folder exists; an empty folder,
    // when the platform reports no pictures location, ends here as a failure.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        result(State::Fail, QStringLiteral("无法打开图片文件夹"));
        return;
    }
    const QString path = QDir(folder).filePath(fileNameFor(title));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that only commit() moves to the path, so a failed PNG
    // encode leaves no partial file behind.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        result(State::Fail, file.errorString());
        return;
    }
    spdlog::info("share: image saved to {}", path.toStdString());
    result(State::Success, {});
}

}  // namespace

// A folder set by setSaveFolder wins over the platform's pictures location.
QString saveFolder() {
    if (!folderSetting().isEmpty()) {
        return folderSetting();
    }
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void setSaveFolder(const QString& folder) { folderSetting() = folder; }

// The sheet has no parent and is itself the connection's context, so the handler goes away with
// the sheet. The target is chosen by the button's title, not its index, so the cancel button
// matches neither target and reports Cancel.
uikit::ActionSheet* show(QWidget* owner, const QImage& image, const QString& title, Result result) {
    auto* sheet = new uikit::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                         {kSaveTarget, kCopyTarget});
    QObject::connect(sheet, &uikit::ActionSheet::clickedButtonAtIndex, sheet,
                     [sheet, image, title, result = std::move(result)](int index) {
                         const QString target = sheet->buttonTitleAtIndex(index);
                         if (target == kSaveTarget) {
                             save(image, title, result);
                         } else if (target == kCopyTarget) {
                             // Null when no QGuiApplication exists, which is reported as a failure
                             // instead of crashing.
                             if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                                 clipboard->setImage(image);
                                 result(State::Success, {});
                             } else {
                                 result(State::Fail, QStringLiteral("没有剪贴板"));
                             }
                         } else {
                             result(State::Cancel, {});
                         }
                     });
    sheet->showInView(owner);
    return sheet;
}

}  // namespace briarton::ImageShareSheet
