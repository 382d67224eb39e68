#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The community shop tab page; the page itself arrives with the web screens. For now the screen
// keeps the address it is given.
class ShoppingWebViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QString webURL() const { return webURL_; }
    void setWebURL(const QString& value) { webURL_ = value; }

private:
    QString webURL_;
};

}  // namespace briarton
