#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace briarton {

// A picker row with a picture and a title, as large as a row of the list picker, whatever size it
// is given. Its accessible name is its title.
class GenderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int viewWidth = 200;
    static constexpr int viewHeight = 44;

    explicit GenderView(QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image);

    // The title's font: 18 points, down to 16 when it does not fit, then cut off at the tail.
    QFont titleFont() const;
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int titleX() const;

    QString title_;
    QPixmap image_;
};

}  // namespace briarton
