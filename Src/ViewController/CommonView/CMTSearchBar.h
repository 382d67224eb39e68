#pragma once

#include <QPixmap>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace briarton {

// The search bar the search screens share: a text field over a bar background, and a cancel button
// that shows only when asked to. The bar, the field and the cancel button each take a stretched
// background image; a null image leaves the part without one. It reports the start of editing,
// every change of text, the search key and the cancel button.
class CMTSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit CMTSearchBar(QWidget* parent = nullptr);

    void setBackgroundImage(const QPixmap& image);
    void setSearchFileBackgroundImage(const QPixmap& image);
    // Also titles the cancel button "取消".
    void setCancelButtonBackgroundImage(const QPixmap& image);
    void setPlaceholder(const QString& placeholder);
    void setShowsCancelButton(bool shows);
    bool showsCancelButton() const { return showsCancelButton_; }

    QString text() const;
    void setText(const QString& text);
    void resignFirstResponder();

    QLineEdit* textField() const { return field_; }
    QPushButton* cancelButton() const { return cancelButton_; }

signals:
    void textDidBeginEditing();
    void textDidChange(const QString& text);
    void searchButtonClicked();
    void cancelButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    QPixmap background_;
    QPixmap fieldBackground_;
    QLineEdit* field_;
    QPushButton* cancelButton_;
    bool showsCancelButton_ = false;
};

}  // namespace briarton
