#pragma once

#include <QString>

#include "Platform/Qt/UIKit/ViewController.h"

class QPushButton;

namespace briarton {

// A showcase of video playback: one button that plays a fixed web video stream. The desktop has
// no built-in movie player screen, so the stream goes to the desktop's own player.
class RootViewController : public uikit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kStreamUrl = "http://127.0.0.1:8080/backend/media/demo.m3u8";

    explicit RootViewController(QWidget* parent = nullptr);

    QString streamUrl() const { return streamUrl_; }
    void setStreamUrl(const QString& url) { streamUrl_ = url; }
    QPushButton* playButton() const { return playButton_; }

    void play();
    // What a web page showing the video would report once loaded: written to the log.
    void webViewDidFinishLoad(const QString& html, const QString& firstVideoSource);

protected:
    void loadView() override;

private:
    QString streamUrl_ = QString::fromLatin1(kStreamUrl);
    QPushButton* playButton_ = nullptr;
};

}  // namespace briarton
