#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/WeakDelegate.h"

class QTimer;

namespace briarton {

class AutoDismissView;

class AutoDismissViewDelegate {
public:
    virtual ~AutoDismissViewDelegate() = default;
    virtual void viewWasHidden(AutoDismissView* view) {}
};

// A black box at 0.8 opacity in the middle of a view, with a text, a turning indicator or both,
// that goes away by itself after its time. The box, its text and its indicator are put into the
// given view side by side, so they die with it.
//
// The time ends once: the delegate hears viewWasHidden and the box goes away. hideView() removes
// the box at once and stops the time, so a hidden box never reports later.
class AutoDismissView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelMaxWidth = 180;
    static constexpr int kLabelMaxHeight = 200;

    AutoDismissView(double dismissTime, const QString& title, bool activityIndicator);
    ~AutoDismissView() override;

    QString displayText() const { return displayText_; }
    double dismissTime() const { return dismissTime_; }
    bool isShowActivityIndicatorView() const { return showIndicator_; }
    QLabel* lbText() const { return lbText_; }
    uikit::ActivityIndicatorView* indicatorView() const { return indicatorView_; }

    AutoDismissViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AutoDismissViewDelegate* delegate) { delegate_ = delegate; }

    // Shows the box in the view and starts the time; the view owns the box from then on.
    void showInView(QWidget* view);
    void hideView();
    void timerWillTerminate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QString displayText_;
    const double dismissTime_;
    const bool showIndicator_;
    uikit::WeakDelegate<AutoDismissViewDelegate> delegate_;
    QPointer<QLabel> lbText_;
    QPointer<uikit::ActivityIndicatorView> indicatorView_;
    QTimer* timer_;
};

}  // namespace briarton
