#pragma once

#include <optional>

#include <QObject>
#include <QPixmap>
#include <QString>

namespace briarton::uikit {

// The item a screen shows in a tab bar: title, images, tag and badge. A navigation controller
// shows its root screen's item.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    TabBarItem(const QString& title, const QPixmap& image, int tag, QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image) { image_ = image; }
    QPixmap selectedImage() const { return selectedImage_; }
    void setSelectedImage(const QPixmap& image) { selectedImage_ = image; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // No value hides the badge.
    std::optional<QString> badgeValue() const { return badgeValue_; }
    virtual void setBadgeValue(const std::optional<QString>& value) { badgeValue_ = value; }

private:
    QString title_;
    QPixmap image_;
    QPixmap selectedImage_;
    int tag_;
    std::optional<QString> badgeValue_;
};

}  // namespace briarton::uikit
