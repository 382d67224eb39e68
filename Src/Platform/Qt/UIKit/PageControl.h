#pragma once

#include <QColor>
#include <QWidget>

namespace briarton::uikit {

// A row of dots, one per page, centred in the control, the current page's in its own colour.
// With hidesForSinglePage it shows nothing for one page or none.
class PageControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSize = 7;
    static constexpr int kDotPitch = 16;

    explicit PageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int count);
    // Kept within the pages.
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    void setHidesForSinglePage(bool hides);
    void setPageIndicatorTintColor(const QColor& color);
    void setCurrentPageIndicatorTintColor(const QColor& color);
    // The width the dots of that many pages take.
    static QSize sizeForNumberOfPages(int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    QColor dot_ = QColor(227, 227, 227);
    QColor current_ = QColor(255, 135, 49);
};

}  // namespace briarton::uikit
