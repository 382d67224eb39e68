#pragma once

#include <QPixmap>
#include <QWidget>

namespace briarton {

// The row of page dots under a carousel: one dot per page, the current one solid. A click left or
// right of the current dot (or the Left and Right keys) moves one page and reports it. The two
// images are kept for the carousels that set them, but the dots are always drawn as dots.
class UserPageControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSize = 7;
    static constexpr int kDotPitch = 16;

    explicit UserPageControl(QWidget* parent = nullptr);
    ~UserPageControl() override;

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);

    QPixmap activeImage() const { return activeImage_; }
    void setActiveImage(const QPixmap& image) { activeImage_ = image; }
    QPixmap inactiveImage() const { return inactiveImage_; }
    void setInactiveImage(const QPixmap& image) { inactiveImage_ = image; }

    QSize sizeHint() const override;
    // The centre of a page's dot.
    QPoint dotCentre(int page) const;

signals:
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(int by);

    int numberOfPages_ = 0;
    int currentPage_ = 0;
    QPixmap activeImage_;
    QPixmap inactiveImage_;
};

}  // namespace briarton
