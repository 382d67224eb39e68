#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "Foundation/Date.h"
#include "ViewController/Base/BaseViewController.h"

class QLabel;
class QScrollArea;

namespace briarton {

// A photo of a report or complaint: its thumbnail's and its full picture's address.
struct MatterPhoto {
    QString small;
    QString big;
};

// The photos of a record's `imageServerPath`: items joined by ",", each the thumbnail's and the
// picture's percent-encoded addresses joined by "="; an item without "=" has no picture address.
// Unset or empty: no photos.
std::vector<MatterPhoto> photosOfImageServerPath(const QString& text);

// The x of each of that many photos in the row of a screen that wide: photos of s = (W - 60) / 3,
// the first at 10, each next one s + 10 further, cut to whole points.
std::vector<int> photoColumns(std::size_t count, int screenWidth);

// What the repair-report and complaint details share: the detail asked for when the screen opens
// (and again whenever it shows again, so that a status changed meanwhile, by an appraisal above
// all, is never shown stale), the whole page built from the stored record on each successful reply,
// and the alert of a failed one.
class MatterDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    // The record's id as a push gives it, when the screen has no stored record yet; it comes before
    // the stored record's own id.
    QString serviceID() const { return serviceID_; }
    void setServiceID(const QString& value) { serviceID_ = value; }

    QScrollArea* tableView() const { return tableView_; }
    QWidget* header() const;
    // The status path and the appraisal, as the tip row and "请评价" open them.
    void statusPathTap();
    void appraiseAction();
    // The full-screen viewer over the photos, open on the tapped one.
    void bimImageTap(QLabel* photo);
    // The photo thumbnails shown and their full pictures' addresses, in the same order.
    QList<QLabel*> smallImages() const;
    QStringList bigImagesUrl() const { return bigImagesUrl_; }

protected:
    explicit MatterDetailViewController(const Announcement& detailReply);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Asks for the detail of the record shown, or of the id a push gave; false when there is
    // neither, or no managers to ask.
    bool requestDetail();
    // Sends the detail request of the record with that id.
    virtual void sendDetailRequest(BusinessManager& managers, const QString& id) = 0;
    // Reads the record again from the store after a successful reply.
    virtual void refetchRecord() = 0;
    // Builds the page into the header, as wide as the screen; returns its height.
    virtual int buildHeader(QWidget* header, int width) = 0;
    // The id a push gave, else the stored record's.
    QString recordId() const;
    virtual QString storedRecordId() const = 0;
    virtual QString orderId() const = 0;
    virtual QString statusPathTitle() const = 0;

    // Helpers of both pages.
    static QString localTime(const std::optional<Date>& date);
    void addPhotoRow(QWidget* block, int y, const QString& imageServerPath, const char* placeholder);
    void addAppraiseButton(QWidget* header, int y, int width);
    // The head of both pages, down to y 98: the order number after its caption, the time the
    // record was made, and the row of its tips, which opens the status path, with a grey band below.
    void addOrderHead(QWidget* header, int width, const QString& orderCaption, const std::optional<Date>& created,
                      const QString& tips);

private:
    void onDetailReply(const Notification& notification);
    void rebuild();

    const Announcement& detailReply_;
    QString serviceID_;
    QScrollArea* tableView_ = nullptr;
    bool built_ = false;
    bool appearedOnce_ = false;
    QList<QPointer<QLabel>> smallImages_;
    QStringList bigImagesUrl_;
};

}  // namespace briarton
