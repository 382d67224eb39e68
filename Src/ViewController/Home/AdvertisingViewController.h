#pragma once

#include <QPixmap>
#include <QTimer>

#include "ViewController/Base/BaseViewController.h"

class QLabel;

namespace briarton {

// The start-up advertisement: the community's picture over the whole window, tab bar included,
// for runningTime seconds, then gone by itself. Only its view is used, put onto the window above
// every screen in a covering layer: while it shows, touches and keys land on it and do nothing.
class AdvertisingViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit AdvertisingViewController(QWidget* parent = nullptr);

    // The picture's address, percent-escaped as the configuration keeps it.
    QString url() const { return url_; }
    void setUrl(const QString& url) { url_ = url; }
    // Whole seconds, as text.
    QString runningTime() const { return runningTime_; }
    void setRunningTime(const QString& seconds) { runningTime_ = seconds; }

    // Puts the view over the window that holds the widget.
    void showOverWindowOf(QWidget* widget);
    // Stops the timer and takes the view off the window; the controller goes with it.
    void removeTheView();

    QLabel* adImageView() const { return adImageView_; }
    // A picture given as it is, shown in place of the address's; nothing gives one.
    const QPixmap& adImage() const { return adImage_; }
    void addAdImage(const QPixmap& image);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString url_;
    QString runningTime_;
    QLabel* adImageView_ = nullptr;
    QPixmap adImage_;
    QTimer theTimer_;
};

}  // namespace briarton
