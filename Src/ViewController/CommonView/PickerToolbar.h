#pragma once

#include <QWidget>

class QPushButton;

namespace briarton {

// The dark bar above the date and list pickers: "取消" at the left, "确认" (tag 10) at the right.
class PickerToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kDoneTag = 10;

    explicit PickerToolbar(QWidget* parent);

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* doneButton() const { return done_; }

signals:
    void cancelClicked();
    void doneClicked();

private:
    QPushButton* cancel_;
    QPushButton* done_;
};

// The panel both pickers are: the toolbar over a 216-point picker on white, 256 points high.
// Escape stands for "取消", and Return for "确认" unless Tab has put the focus on a button, which
// Return then presses.
class PickerPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPickerHeight = 216;
    static constexpr int kHeight = PickerToolbar::kHeight + kPickerHeight;

    explicit PickerPanel(QWidget* parent);

    PickerToolbar* toolbar() const { return toolbar_; }
    QSize sizeHint() const override;

    virtual void btnCancelClick() = 0;
    virtual void btnOKClick() = 0;

protected:
    // Puts the picker below the toolbar, as wide as the panel.
    void setPicker(QWidget* picker);
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PickerToolbar* toolbar_;
    QWidget* picker_ = nullptr;
};

}  // namespace briarton
