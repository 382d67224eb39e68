/*
 * Builds the play button and hands the stream address to QDesktopServices, which opens it in the
 * program the desktop has for it. A failure is only logged. setStreamUrl changes what the next
 * press plays.
 */
#include "ViewController/CommonView/RootViewController.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

#include <spdlog/spdlog.h>

namespace briarton {

RootViewController::RootViewController(QWidget* parent) : ViewController(parent) {
    setObjectName(QStringLiteral("RootViewController"));
}

void RootViewController::loadView() {
    setAutoFillBackground(true);
    playButton_ = new QPushButton(QStringLiteral("播放"), this);
    playButton_->setObjectName(QStringLiteral("playButton"));
    playButton_->setGeometry(10, 200, 60, 44);
    connect(playButton_, &QPushButton::clicked, this, &RootViewController::play);
}

void RootViewController::play() {
    if (!QDesktopServices::openUrl(QUrl(streamUrl_))) {
        spdlog::warn("video: no player took {}", streamUrl_.toStdString());
    }
}

void RootViewController::webViewDidFinishLoad(const QString& html, const QString& firstVideoSource) {
    // Only the first 4096 characters of the page go to the log, so a long page does not flood it.
    spdlog::info("html内容:{}", html.left(4096).toStdString());
    spdlog::info("video source:{}", firstVideoSource.toStdString());
}

}  // namespace briarton
