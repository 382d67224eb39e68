#pragma once

#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Base/BaseViewController.h"

class QPlainTextEdit;

namespace briarton {

class SuggestionTextView;

// The feedback form: one free text, sent as it stands (spaces included) unless it is empty or
// still the prompt "请填写你宝贵的意见". A created feedback closes the screen and thanks the user;
// a refused one keeps the text for another try.
class SuggestionViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QPlainTextEdit* textView() const;
    // "确认提交".
    void submitSuggestion();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestSuggestionRespone_UI(const Notification& notification);

    SuggestionTextView* textView_ = nullptr;
    QWidget* submit_ = nullptr;
    WaitingOverlay overlay_;
};

}  // namespace briarton
