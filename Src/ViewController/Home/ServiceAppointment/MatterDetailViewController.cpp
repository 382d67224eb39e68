/*
 * Holds what the report and complaint detail pages share: parsing a record's photo list, placing
 * photos in a row, the request-and-reply cycle, and the rebuild of the page. A subclass stores a
 * record or a push id and calls requestDetail. The request goes out through the subclass's
 * sendDetailRequest, and its reply comes back to onDetailReply. That reloads the record with
 * refetchRecord and rebuilds the scroll area's widget from buildHeader. Each rebuild replaces the
 * whole widget and resets the thumbnail lists. The event filter turns clicks on thumbnails into
 * the photo viewer, and the tip row and the appraisal button push their screens.
 */
#include "ViewController/Home/ServiceAppointment/MatterDetailViewController.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include "Foundation/SystemUtils.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Base/TapArea.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/CommonView/PhotoPagerViewController.h"
#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"
#include "ViewController/Home/ServiceAppointment/StatusPathViewController.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

// Example: "s1=b1,s2" gives {s1, b1} and {s2, ""}. Empty items, as in "a,,b" or a trailing comma,
// still add a photo with empty addresses.
std::vector<MatterPhoto> photosOfImageServerPath(const QString& text) {
    std::vector<MatterPhoto> photos;
    if (text.isEmpty()) {
        return photos;
    }
    const auto decode = [](const QString& encoded) {
        return screenText(SystemUtils::decodeFromPercentEscapeString(encoded.toStdString()));
    };
    for (const QString& item : text.split(QLatin1Char(','))) {
        // The split is at the first "=", so any further "=" stays in the picture address.
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0) {
            photos.push_back({decode(item), QString()});
        } else {
            photos.push_back({decode(item.left(equals)), decode(item.mid(equals + 1))});
        }
    }
    return photos;
}

// Each x is cut to a whole point before the next step, so fractions never add up. With width 361,
// s is 100.33 and the columns are 10, 120, 230.
std::vector<int> photoColumns(std::size_t count, int screenWidth) {
    const float s = (static_cast<float>(screenWidth) - 60.0f) / 3.0f;
    std::vector<int> columns;
    float x = 10.0f;
    for (std::size_t i = 0; i < count; ++i) {
        columns.push_back(static_cast<int>(x));
        x = static_cast<float>(static_cast<int>(x + s + 10.0f));
    }
    return columns;
}

// Observing in the constructor means pushEntity can request the detail before viewDidLoad and
// still receive the reply.
MatterDetailViewController::MatterDetailViewController(const Announcement& detailReply) : detailReply_(detailReply) {
    // Heard from the start: a detail asked for before the view loads must not be missed.
    observe(detailReply_, &MatterDetailViewController::onDetailReply);
}

// With no id, nothing is sent and false is returned.
bool MatterDetailViewController::requestDetail() {
    const QString id = recordId();
    return !id.isEmpty() &&
           ask(detailReply_, [this, &id](BusinessManager& managers) { sendDetailRequest(managers, id); });
}

QWidget* MatterDetailViewController::header() const { return tableView_ ? tableView_->widget() : nullptr; }

void MatterDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addTableView(this, kGapBandColor);
}

// std::exchange returns the old flag, which is false only on the first appearance, so the initial
// request is not sent twice.
void MatterDetailViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The first appearance follows the request made when the screen was given its record; every
    // later one asks again.
    if (std::exchange(appearedOnce_, true)) {
        requestDetail();
    }
}

// The page is only laid out again after a first successful reply; before that there is nothing to
// rebuild.
void MatterDetailViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        if (built_) {
            rebuild();
        }
    }
}

void MatterDetailViewController::onDetailReply(const Notification& notification) {
    // A failed reply keeps whatever page is already shown and only shows the message.
    if (!replySucceeded(notification)) {
        showMessage(resultText(notification));
        return;
    }
    refetchRecord();
    // built_ is set even when the view has not loaded yet, so a later resize still builds the
    // page.
    built_ = true;
    if (tableView_) {
        rebuild();
    }
}

// Whether a scroll bar takes width depends on the content height. So the first build's height
// decides the width, and the page is built again if that width differs. The second height is not
// checked again.
void MatterDetailViewController::rebuild() {
    // Built once as wide as the screen and, when it is taller, again beside the scroll bar.
    int w = rowWidthIn(tableView_, 0);
    auto* header = new QWidget;
    // Each build starts from no photos.
    smallImages_.clear();
    bigImagesUrl_.clear();
    int height = buildHeader(header, w);
    if (rowWidthIn(tableView_, height) != w) {
        delete header;
        smallImages_.clear();
        bigImagesUrl_.clear();
        header = new QWidget;
        w = rowWidthIn(tableView_, height);
        height = buildHeader(header, w);
    }
    header->setObjectName(QStringLiteral("tableHeader"));
    header->setAutoFillBackground(true);
    header->setPalette(QPalette(kGapBandColor));
    header->resize(w, height);
    // The old header and every thumbnail in it are deleted here. The lists were already cleared,
    // and the QPointers drop any label left over.
    delete tableView_->takeWidget();
    tableView_->setWidget(header);
    header->show();
}

QString MatterDetailViewController::localTime(const std::optional<Date>& date) {
    return QString::fromStdString(SystemUtils::stringNoUTCDateByFormatString("yyyy-MM-dd HH:mm:ss", date));
}

QString MatterDetailViewController::recordId() const { return serviceID_.isEmpty() ? storedRecordId() : serviceID_; }

void MatterDetailViewController::addOrderHead(QWidget* header, int width, const QString& orderCaption,
                                              const std::optional<Date>& created, const QString& tips) {
    const LabelStyle grey12{.fontSize = 12, .color = kSecondaryTextColor};
    addLabel(header, QRect(10, 15, 100, 12), orderCaption, grey12);
    // The order id can be selected and copied, unlike the time beside it.
    addLabel(header, QRect(70, 15, 170, 12), orderId(), {.fontSize = 12, .color = kSecondaryTextColor, .copyable = true})->setObjectName(QStringLiteral("orderID"));
    addLabel(header, QRect(width - 170, 15, 160, 12), localTime(created),
             {.fontSize = 12, .color = kSecondaryTextColor, .alignment = Qt::AlignRight | Qt::AlignVCenter})
        ->setObjectName(QStringLiteral("createDatatime"));
    addFill(header, QRect(0, 42, width, 1), kSeparatorColor);
    // The tip row fills y 43..87, and a click anywhere on it opens the status path.
    auto* row = new TapArea(header, [this] { statusPathTap(); });
    row->setObjectName(QStringLiteral("tipRow"));
    row->setGeometry(0, 43, width, 44);
    row->setAutoFillBackground(true);
    row->setPalette(QPalette(Qt::white));
    row->setCursor(Qt::PointingHandCursor);
    addLabel(row, QRect(10, 0, 250, 44), tips, {.color = kHighlightColor})->setObjectName(QStringLiteral("tips"));
    addImage(row, QRectF(width - 18, 14.5, 8, 15), QStringLiteral("arrow_icon.png"));
    letMouseThrough(row);
    row->show();
    addFill(header, QRect(0, 87, width, 1), kSeparatorColor);
    addFill(header, QRect(0, 88, width, 10), kGapBandColor);
}

void MatterDetailViewController::addPhotoRow(QWidget* block, int y, const QString& imageServerPath,
                                             const char* placeholder) {
    const std::vector<MatterPhoto> photos = photosOfImageServerPath(imageServerPath);
    const float s = (static_cast<float>(block->width()) - 60.0f) / 3.0f;
    const std::vector<int> columns = photoColumns(photos.size(), block->width());
    for (std::size_t i = 0; i < photos.size(); ++i) {
        // The placeholder shows until the thumbnail loads. The view tag holds the photo's index in
        // the row.
        auto* photo = addImage(block, QRectF(columns[i], y, s, s * 0.6f), QString::fromLatin1(placeholder));
        photo->setObjectName(QStringLiteral("photo"));
        photo->setToolTip(photos[i].big);
        photo->setCursor(Qt::PointingHandCursor);
        uikit::setViewTag(photo, static_cast<int>(i));
        showDecodedPicture(photo, photos[i].small, placeholder);
        // Clicks reach eventFilter, which opens the viewer for this label.
        photo->installEventFilter(this);
        smallImages_.append(photo);
        bigImagesUrl_.append(photos[i].big);
    }
}

// Labels that have since been deleted are skipped, so the list holds only thumbnails that still
// exist.
QList<QLabel*> MatterDetailViewController::smallImages() const {
    QList<QLabel*> shown;
    for (const QPointer<QLabel>& photo : smallImages_) {
        if (photo) {
            shown.append(photo);
        }
    }
    return shown;
}

bool MatterDetailViewController::eventFilter(QObject* watched, QEvent* event) {
    // A photo opens only when the left button is released inside its rect, so a press dragged off
    // it does nothing. Returning true consumes the event.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* photo = qobject_cast<QLabel*>(watched);
        if (photo && smallImages_.contains(photo) &&
            photo->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            bimImageTap(photo);
            return true;
        }
    }
    return BaseViewController::eventFilter(watched, event);
}

void MatterDetailViewController::bimImageTap(QLabel* photo) {
    const QList<QLabel*> thumbnails = smallImages();
    // Ignores labels that are not among the current thumbnails, such as one from a replaced page.
    if (!photo || !thumbnails.contains(photo)) {
        return;
    }
    auto* viewer = new PhotoPagerViewController;
    viewer->setThumbArray(thumbnails);
    viewer->setImageUrlArr(bigImagesUrl_);
    viewer->setLiftedImageView(photo);
    viewer->setHidesBottomBarWhenPushed(true);
    presentModalViewController(viewer, true);
}

void MatterDetailViewController::addAppraiseButton(QWidget* header, int y, int width) {
    auto* button = addFormButton(header, QStringLiteral("appraiseButton"), QStringLiteral("请评价"), 20);
    button->setGeometry(10, y, width - 20, 45);
    connect(button, &QPushButton::clicked, this, &MatterDetailViewController::appraiseAction);
    button->show();
}

void MatterDetailViewController::statusPathTap() {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto* path = new StatusPathViewController;
    path->setHidesBottomBarWhenPushed(true);
    // The status path gets both the record id (push id first) and the order id. Its title is set
    // after pushing.
    path->pushInfo(Dict{{"serviceID", recordId().toStdString()}, {"orderID", orderId().toStdString()}});
    navigation->pushViewController(path, true);
    path->setTitle(statusPathTitle());
}

void MatterDetailViewController::appraiseAction() {
    uikit::NavigationController* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto* appraise = new AppraiseViewController;
    appraise->setHidesBottomBarWhenPushed(true);
    // The appraisal is keyed by recordId. When it is popped, viewWillAppear asks for the detail
    // again and shows the new status.
    appraise->pushEntity(recordId());
    navigation->pushViewController(appraise, true);
}

}  // namespace briarton
