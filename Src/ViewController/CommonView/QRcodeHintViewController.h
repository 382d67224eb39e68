#pragma once

#include <QString>

#include "ViewController/Base/BaseViewController.h"

class QScrollArea;
class QTextEdit;

namespace briarton {

// Shows the text of a scanned code that the app cannot use, under "已扫描到一些内容". The text is
// shown as it stands (never as markup), wrapped at any character, and can be selected and copied.
// Back returns to the root of the navigation stack.
class QRcodeHintViewController : public BaseViewController {
    Q_OBJECT
public:
    static constexpr int kLongestText = 10000;

    explicit QRcodeHintViewController(QWidget* parent = nullptr);

    QString descStr() const { return descStr_; }
    void reviceData(const QString& text);

    void onNavigationLeftButtonClicked(QObject* sender) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutText();

    QString descStr_;
    QScrollArea* scrollView_ = nullptr;
    QTextEdit* descLabel_ = nullptr;
};

}  // namespace briarton
