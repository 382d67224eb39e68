/*
 * Shows the steps taken on one repair report or complaint as a timeline under a band with its
 * order number. pushInfo stores the record and asks for its path; the constructor's observer takes
 * the answer, keeps the steps in objectArray_ and sets answered_. rebuild lays the page out
 * whenever both an answer and the scroll area exist, so it runs from viewDidLoad, from a resize or
 * from the answer, whichever comes last. Each rebuild builds a new widget tree and replaces the
 * scroll area's widget with it.
 */
#include "ViewController/Home/ServiceAppointment/StatusPathViewController.h"

#include <QScrollArea>

#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

StatusPathViewController::StatusPathViewController() {
    // Heard before the request goes out, so that a quick answer is not missed.
    observe(ReportAnnouncements::kStatusPath, &StatusPathViewController::onRequestStatusPathResponse_UI);
}

void StatusPathViewController::pushInfo(const Dict& info) {
    // Anything but an object becomes an empty object, so the later lookups of serviceID and
    // orderID always work on a dictionary.
    infoDic_ = info.is_object() ? info : Dict::object();
    ask(ReportAnnouncements::kStatusPath, [this](BusinessManager& managers) {
        managers.reportEntityManager().requestStatusPath(textForKey(infoDic_, "serviceID"));
    });
}

void StatusPathViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    tableView_ = addTableView(this, Qt::white);
    if (answered_) {
        rebuild();
    }
}

void StatusPathViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
        if (answered_) {
            rebuild();
        }
    }
}

void StatusPathViewController::onRequestStatusPathResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // A failed answer only shows its text: objectArray_ and answered_ stay as they were, so an
    // earlier path stays on screen.
    if (!replySucceeded(reply)) {
        showMessage(resultText(reply));
        return;
    }
    const auto nodes = reply.find("ObjectArray");
    // A missing or non-array ObjectArray gives an empty path that still counts as answered, so the
    // band with the order number is drawn alone.
    objectArray_ = nodes != reply.end() && nodes->is_array() ? *nodes : Dict::array();
    answered_ = true;
    if (tableView_) {
        rebuild();
    }
}

void StatusPathViewController::rebuild(int width) {
    // Without a width, it uses the row width for content of zero height, which is the full width
    // with no scroll bar.
    const int w = width >= 0 ? width : rowWidthIn(tableView_, 0);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("tableHeader"));
    header->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->setAutoFillBackground(true);
    header->setPalette(QPalette(Qt::white));
    addFill(header, QRect(0, 0, w, 44), kFormBandColor);
    addLabel(header, QRect(0, 0, w, 44), QStringLiteral("报修单号:%1").arg(screenText(infoDic_, "orderID")),
             {.fontSize = 12, .color = kSecondaryTextColor, .alignment = Qt::AlignCenter})
        ->setObjectName(QStringLiteral("orderBand"));

    auto* body = new QWidget(header);
    body->setObjectName(QStringLiteral("pathBody"));
    // The line starts at zero height and is sized once the nodes are placed; at x 24 and 2 wide
    // its centre is 25, the centre of both dots (20 + 10/2 and 20.75 + 8.5/2).
    QWidget* line = addFill(body, QRect(24, 28, 2, 0), kFormBandColor);
    // t is the top of the current node's text, starting 20 below the band.
    int t = 20;
    for (std::size_t i = 0; i < objectArray_.size(); ++i) {
        const Dict& node = objectArray_[i];
        const bool first = i == 0;
        // The first node is drawn in the highlight colour and gets the larger dot.
        const QColor textColor = first ? kHighlightColor : kSecondaryTextColor;
        if (first) {
            addImage(body, QRectF(20, t + 2, 10, 16), QStringLiteral("icon_dian01.png"));
        } else {
            addImage(body, QRectF(20.75, t + 2, 8.5, 8.5), QStringLiteral("icon_dian02.png"));
        }
        const QString step = screenText(node, "nodeCodeDesc");
        // The text wraps in w − 50 starting at x 40, so 10 pixels stay free on the right.
        const int h = heightOfText(step, 15, w - 50);
        addLabel(body, QRect(40, t, w - 50, h), step,
                 {.color = textColor, .alignment = Qt::AlignLeft | Qt::AlignTop, .multiLine = true})
            ->setObjectName(QStringLiteral("nodeCodeDesc"));
        int y = t + h + 10;
        const QString person = screenText(node, "complainPerson");
        const QString phone = screenText(node, "contactPhone");
        // The contact line and its 25 pixels are only added when a person or a phone is present.
        if (!person.isEmpty() || !phone.isEmpty()) {
            addLabel(body, QRect(40, y, 130, 15), person, {.color = textColor})->setObjectName(QStringLiteral("complainPerson"));
            addLabel(body, QRect(180, y, w - 190, 15), QStringLiteral("电话:%1").arg(phone), {.color = textColor})
                ->setObjectName(QStringLiteral("contactPhone"));
            y += 25;
        }
        addLabel(body, QRect(40, y, 250, 12), screenText(node, "updateTime"),
                 {.fontSize = 12, .color = first ? kHeadingTextColor : kSecondaryTextColor})
            ->setObjectName(QStringLiteral("updateTime"));
        // The time line is 12 high, which leaves a 30-pixel gap before the next node. For example,
        // 18-high text with no contact at t = 20 puts the time at 48 and the next node at 90.
        t = y + 42;
    }
    body->setGeometry(0, 44, w, t);
    // The line is lowered so the dots are drawn over it; with no nodes t is 20 and its height
    // stays 0.
    line->resize(2, std::max(0, t - 20));
    line->lower();
    header->resize(w, t + 44);
    // Built as wide as the screen and, when that is taller than the screen, again beside the scroll bar.
    if (width < 0 && rowWidthIn(tableView_, t + 44) != w) {
        delete header;
        rebuild(rowWidthIn(tableView_, t + 44));
        return;
    }
    // takeWidget hands the old page back to the caller, which deletes it before the new one is
    // installed.
    delete tableView_->takeWidget();
    tableView_->setWidget(header);
    header->show();
}

}  // namespace briarton
