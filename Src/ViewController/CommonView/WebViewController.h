#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// An in-application web page. The page itself arrives with the web screens; for now the screen
// keeps the address it is given.
class WebViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QString webURL() const { return webURL_; }
    void setWebURL(const QString& value) { webURL_ = value; }
    // An activity page: the back button walks the page's own history first.
    bool isActivity() const { return isActivity_; }
    void setIsActivity(bool value) { isActivity_ = value; }

protected:
    void viewDidLoad() override;

private:
    QString webURL_;
    bool isActivity_ = false;
};

}  // namespace briarton
