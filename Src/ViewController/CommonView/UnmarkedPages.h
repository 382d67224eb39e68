#pragma once

namespace briarton {

// Whether a list that pages without page marks may have a next page: only a reply that brings rows
// says so. A reply that brought rows (a first page, a refresh or a next page) says one may; a next
// page that brought none, or failed, says there is none until another reply brings rows. So a list
// too short to fill its table costs one request past its last page, and a refused page is not asked
// for again and again.
class UnmarkedPages {
public:
    void listReplied(bool broughtRows) {
        if (broughtRows) {
            nextPageMayExist_ = true;
        }
    }
    void nextPageReplied(bool broughtRows) { nextPageMayExist_ = broughtRows; }
    bool nextPageMayExist() const { return nextPageMayExist_; }

private:
    bool nextPageMayExist_ = false;
};

}  // namespace briarton
