#pragma once

#include <functional>
#include <memory>

class QObject;

namespace briarton {

namespace uikit {
class TableView;
}

// Asks a list's table for its next page while the rows end inside it: nothing can then scroll to
// the end that would ask. The list tells it after each page has come and been laid out; it checks
// by itself whenever the table changes its size or is shown. It asks one page at a time, never
// while the table refreshes, and only while the list's own answer says a next page may exist.
class TableFiller {
public:
    TableFiller(uikit::TableView* table, std::function<bool()> nextPageMayExist);
    ~TableFiller();
    TableFiller(const TableFiller&) = delete;
    TableFiller& operator=(const TableFiller&) = delete;

    // Asks for the next page now if the rows end inside the table and one may exist.
    void fill();

private:
    uikit::TableView* table_;
    std::function<bool()> nextPageMayExist_;
    // Hears the table's changes of size, and carries the checks they queue: both end with the filler.
    std::unique_ptr<QObject> sizeWatch_;
};

}  // namespace briarton
