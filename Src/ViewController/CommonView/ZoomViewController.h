#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ViewController/Base/BaseViewController.h"

class QLabel;
class QScrollArea;

namespace briarton {

// A small showcase of the picture viewer: three thumbnails loaded from the server, each opening the
// full-screen viewer on three larger pictures.
class ZoomViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ZoomViewController(QWidget* parent = nullptr);

    // Where the six pictures come from: "<base><name>". By default the community server's pictures.
    void setPictureBase(const QString& base) { pictureBase_ = base; }
    QStringList thumbnailUrls() const;
    QStringList pictureUrls() const;
    QList<QLabel*> thumbnails() const { return thumbnails_; }

    // Opens the viewer from the thumbnail with that index.
    void openViewer(int index);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pictureBase_;
    QScrollArea* scrollView_ = nullptr;
    QList<QLabel*> thumbnails_;
};

}  // namespace briarton
