#pragma once

namespace briarton {

// Whether a list that pages without page marks may have a next page: only a reply that brings rows
// says so. A reply that brought rows (a first page, a refresh or a next page) says one may; a next
// page that brought none, or failed, says there is none until another reply brings rows. So a list
// too short to fill its table costs one request past its last page, and a refused page is not asked
// for again and again.
//
// The end of the list, which the resident reaches on purpose, asks while no next page has said
// otherwise: after a next page that brought no rows or failed, it asks nothing until a refresh
// (a first page or a refresh that succeeded), whatever that refresh brought.
class UnmarkedPages {
public:
    // A first page or refresh that succeeded.
    void listReplied(bool broughtRows) {
        if (broughtRows) {
            nextPageMayExist_ = true;
        }
        endSpent_ = false;
    }
    void nextPageReplied(bool broughtRows) {
        nextPageMayExist_ = broughtRows;
        endSpent_ = !broughtRows;
    }
    bool nextPageMayExist() const { return nextPageMayExist_; }
    bool endMayAsk() const { return !endSpent_; }

private:
    bool nextPageMayExist_ = false;
    bool endSpent_ = false;
};

}  // namespace briarton
