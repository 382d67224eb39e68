#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QStringList>

#include "Foundation/Notification.h"
#include "Platform/Qt/UIKit/ViewController.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/Base/WaitingOverlay.h"

class QColor;

namespace briarton {

namespace uikit {
class Label;
}
class CMTabBarController;

// The base of nearly every screen: a title label in the navigation bar, the family of bar
// buttons each wired to an overridable hook, the tab bar hidden or shown as screens come and go,
// modal presentation with the tab bar hidden, and, while the screen is visible, the opening of the
// screen that a push message names.
//
// Subclasses that override viewDidLoad, viewWillAppear or viewWillDisappear call this class's
// version first.
class BaseViewController : public uikit::ViewController {
    Q_OBJECT
public:
    explicit BaseViewController(QWidget* parent = nullptr);
    ~BaseViewController() override;

    // Shows the text in the title label; a label made before the view loads uses 18 points,
    // one made by the loading 20.
    void setTitle(const QString& title) override;
    uikit::Label* titleLabel() const { return m_lbTitle; }

    void hideTabBarController(bool hide);

    void presentModalViewController(uikit::ViewController* controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);

    // Bar buttons.
    void showCustomNavigationBackButton();
    void hideCustomNavigationBackButton();
    void showCustomNavigationGreedBackButton(const QString& image, const QString& preImage);
    void showCustomNavigationLeftButtonWithTitle(const QString& title, const QString& image,
                                                 const QString& hightlightImage);
    void showCustomNavigationRightButtonWithTitle(const QString& title, const QString& image,
                                                  const QString& hightlightImage);
    void showCustomNavigationRightButtonWithColorTitle(const QString& title, const QString& image,
                                                       const QString& hightlightImage, const QColor& titleColor);
    void showCustomNavigationRightButtonWithDownTitle(const QString& title, const QString& image,
                                                      const QString& hightlightImage);
    void showCustomNavigationCloseButton();
    void hideCustomNavigationCloseButton();
    void hideNavigationRightButtonWithColorTitle();
    void showCustomNavigationMiddeButton(const QStringList& items, int selectIndex);
    void showCustomNavigationMiddeTitleButton(const QString& title);
    void setNavigationBarBackgroudImage(const QString& name, const QString& ios7name);

    // Hooks of the bar buttons.
    virtual void onNavigationLeftButtonClicked(QObject* sender);
    virtual void onNavigationRightButtonClicked(QObject* sender) {}
    virtual void onNavigationRightCloseButtonClicked(QObject* sender) {}
    virtual void onNavigationMiddleButtonClicked(QObject* sender) {}
    virtual void onNavigationMiddleButtonTitleClicked(QObject* sender) {}

    // The push jump: opens the screen that the payload's message type names.
    virtual void onJumpToPushPageResponse_UI(const Notification& notification);

    // A reference for the screen's own use; the shell neither sets nor reads it.
    CMTabBarController* tabBarController() const;
    void setTabBarController(CMTabBarController* controller);

    // What this screen asked and hears (see ReplyDesk).
    ReplyDesk& replies() { return replies_; }
    const ReplyDesk& replies() const { return replies_; }

protected:
    using Take = ReplyDesk::Take;

    // Hears the announcement with the screen's handler, for the screen's life; by default only the
    // replies to the screen's own latest request (see ReplyDesk::Take).
    template <class Screen>
    void observe(const Announcement& announcement, void (Screen::*handler)(const Notification&),
                 Take take = Take::Latest) {
        auto* self = static_cast<Screen*>(this);
        replies_.listen(
            announcement,
            [this, self, handler](const Notification& n) {
                settleSubmission(n);
                (self->*handler)(n);
            },
            take);
    }
    template <class Screen>
    void observe(const Announcement& announcement, void (Screen::*handler)(), Take take = Take::Latest) {
        auto* self = static_cast<Screen*>(this);
        replies_.listen(
            announcement,
            [this, self, handler](const Notification& n) {
                settleSubmission(n);
                (self->*handler)();
            },
            take);
    }

    // Asks the managers, as a request of this screen whose replies come back to it; it becomes the
    // latest request of the answers named. False, and nothing asked, when no managers are installed.
    bool ask(const ReplyDesk::Answers& answers, const std::function<void(BusinessManager&)>& call) {
        return replies_.ask(answers, call);
    }
    bool ask(const std::function<void(BusinessManager&)>& call) { return replies_.ask(call); }

    // A request that changes something on the server, made by one control: a form's send (a query
    // and a check code's request too), a deletion, a switch, a menu's or an alert's choice. It asks
    // as ask() does and shows the screen's waiting overlay; from then until the first reply to it of
    // the answers named, the control takes no tap and every other such request of the screen (a
    // second tap, Enter, another control) asks nothing and returns false. The overlay goes as the
    // last such reply comes, before the screen's handler runs, which may show one again for work that
    // follows, and goes with the screen when it is closed first.
    bool askSubmitting(QWidget* control, const ReplyDesk::Answers& answers,
                       const std::function<void(BusinessManager&)>& call) {
        return submit(std::nullopt, control, answers, call);
    }
    // The same for one of several things that the screen changes apart (a row's deletion): it waits
    // only for a request about the same thing, or for one about the whole screen.
    bool askSubmitting(const std::string& about, QWidget* control, const ReplyDesk::Answers& answers,
                       const std::function<void(BusinessManager&)>& call) {
        return submit(about, control, answers, call);
    }
    bool isSubmitting() const { return !submissions_.empty(); }
    // Taken off its navigation's stack and on its way out (or inside such a screen).
    bool isLeaving() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    uikit::Label* makeTitleLabel(int pointSize);
    bool submit(const std::optional<std::string>& about, QWidget* control, const ReplyDesk::Answers& answers,
                const std::function<void(BusinessManager&)>& call);
    // Ends the submission the notification answers, if it answers one running.
    void settleSubmission(const Notification& notification);

    struct Submission {
        // What it changes; none: the whole screen.
        std::optional<std::string> about;
        RequestIdentity::Id request = 0;
        std::vector<std::string> answers;
        QPointer<QWidget> control;
    };
    std::vector<Submission> submissions_;
    WaitingOverlay submissionWaiting_;

    uikit::Label* m_lbTitle = nullptr;
    ReplyDesk replies_;
    QPointer<QObject> tabBarController_;
};

}  // namespace briarton
