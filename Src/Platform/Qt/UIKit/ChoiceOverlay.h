#pragma once

#include <type_traits>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace briarton::uikit {

class OverlayBackdrop;

// The delegate of an alert or a sheet that is a QObject, checked where the alert is made: the
// overlay finds the QObject of its delegate at run time, which only a public delegate base allows.
template <class DelegateBase, class Delegate>
DelegateBase* publicDelegate(Delegate* delegate) {
    static_assert(std::is_convertible_v<Delegate*, DelegateBase*>,
                  "a QObject that answers an alert or a sheet must inherit its delegate publicly");
    return delegate;
}

// What alerts and action sheets share: numbered buttons, a tag, a delegate that is not owned (one
// that is a QObject is forgotten when destroyed), and the answer flow. A click tells the delegate
// and the signal "clicked", then the overlay goes and "did dismiss" follows. Nothing waits in a
// nested event loop. Once shown, the object belongs to the overlay and is deleted with it after
// the dismissal.
class ChoiceOverlay : public QObject {
    Q_OBJECT
public:
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelButtonIndex_; }

    bool isVisible() const { return overlay_ != nullptr; }
    // The overlay while it shows, for finding its widgets.
    QWidget* overlay() const { return overlay_; }

    void dismissWithClickedButtonIndex(int buttonIndex);

signals:
    void clickedButtonAtIndex(int buttonIndex);
    void didDismissWithButtonIndex(int buttonIndex);

protected:
    ChoiceOverlay() = default;

    void rememberDelegate(const void* delegate, QObject* delegateObject);
    bool delegateAlive() const;
    virtual void tellDelegateClicked(int buttonIndex) = 0;
    virtual void tellDelegateDismissed(int buttonIndex) = 0;

    // Puts the overlay over the host's window (or over the host itself outside any window).
    bool canShow() const { return !overlay_ && !dismissed_; }
    void attach(OverlayBackdrop* overlay, QWidget* host);
    void buttonClicked(int buttonIndex);

    QStringList buttonTitles_;
    int cancelButtonIndex_ = -1;

private:
    int tag_ = 0;
    bool hasDelegate_ = false;
    bool delegateIsObject_ = false;
    QPointer<QObject> delegateObject_;
    QPointer<QWidget> overlay_;
    bool dismissed_ = false;
};

}  // namespace briarton::uikit
