#pragma once

#include <string>

#include <QColor>
#include <QRect>
#include <QString>

#include "Foundation/Dict.h"
#include "Foundation/Notification.h"

class QWidget;

namespace briarton {

class CMTButtonValue;
class SystemAccountManager;
class SystemConfigManager;
namespace uikit {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;
}

// What the account screens share: the managers they talk to, their alerts, the progress overlay
// over their navigation area, the reply tests and the big buttons of their forms.

// The managers of the shared business layer; none before the application has set one up.
SystemAccountManager* accountManager();
SystemConfigManager* configManager();

// The reply of a notification, an empty object when it has none.
Dict replyOf(const Notification& notification);
// The reply answers "0" and so does its operation's own result key.
bool operationDone(const Dict& reply, const char* resultKey);
QString resultDescription(const Dict& reply);

// An alert without title that only shows the text, with "确定".
void showMessage(const QString& text);

// The progress overlay over the screen's navigation area (back button included), or over the
// screen alone while it has none.
void showProgress(uikit::ViewController* screen);
void hideProgress(uikit::ViewController* screen);
bool isShowingProgress(const uikit::ViewController* screen);

// The plain table of a list screen over the whole screen: clear, without separators, shown.
template <typename Screen>
uikit::TableView* addPlainTableView(Screen* screen) {
    return addPlainTableView(screen, screen, screen);
}
uikit::TableView* addPlainTableView(QWidget* screen, uikit::TableViewDataSource* dataSource,
                                    uikit::TableViewDelegate* delegate);

// Logs in again with the session's own account, so that a change made on the server (a binding, a
// community switch) takes effect; the last account to log in on this phone may be another one, so
// it is used only when the session's is not stored. False when there is none to log in with.
bool logInAgainWithSessionAccount();

// The orange 247 x 40 button of the forms ("Login_button.png", pressed "Login_button_down.png").
CMTButtonValue* addMainButton(QWidget* parent, const QRect& frame, const QString& title);
// A smaller button with a background image and a title of the given size and colour.
CMTButtonValue* addImageButton(QWidget* parent, const QRect& frame, const QString& title, const QString& image,
                               int fontSize, const QColor& titleColor);

}  // namespace briarton
