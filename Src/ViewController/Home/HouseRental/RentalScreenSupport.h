#pragma once

#include <functional>
#include <string>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Foundation/Dict.h"
#include "Foundation/Notification.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

class PageNumberList;
namespace uikit {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;
}

// What the rental screens share: the paged table and its loading, and the waiting overlay over
// the navigation controller. The reply of an announcement and its success test are those of every
// screen (ScreenText.h).
namespace RentalScreenSupport {

// The white list of a paged screen, without separators, with pull-to-refresh and loading at the
// end; the screen is its data source and delegate.
template <class Screen>
uikit::TableView* makePagedTable(Screen* screen, int rowHeight);

// The end of a paged list was reached: asks for the next page, or, when there is none to ask for,
// ends the table's load once this call has returned (ending it from inside would let the table,
// still at its end, start the next load at once, over and over).
void loadNextPage(PageNumberList& list, uikit::TableView* table, const std::function<void(const std::string&)>& ask);
// A next-page reply: its rows appended, the load ended and the first new row shown.
void takeNextPage(PageNumberList& list, uikit::TableView* table, const Dict& reply);

// The waiting overlay, at most one per screen, over its navigation controller (bar included).
class WaitingOverlay {
public:
    ~WaitingOverlay() { hide(); }
    void show(uikit::ViewController* screen);
    void hide();
    bool isShown() const { return !host_.isNull(); }

private:
    QPointer<QWidget> host_;
};

uikit::TableView* makePagedTable(QWidget* screen, int rowHeight, uikit::TableViewDataSource* dataSource,
                                 uikit::TableViewDelegate* delegate);
template <class Screen>
uikit::TableView* makePagedTable(Screen* screen, int rowHeight) {
    return makePagedTable(screen, rowHeight, screen, screen);
}

}  // namespace RentalScreenSupport

}  // namespace briarton
