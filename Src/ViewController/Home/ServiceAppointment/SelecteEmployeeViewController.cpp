/*
 * A staff picker under the title "我要投诉". It fetches the department list, shows one section per
 * department and, in each section, one row holding a grid of member buttons; a tap hands the
 * member to the delegate and pops the picker. All sizes come from StaffGrid::forWidth at
 * gridWidth(), which drops the scroll bar's width when the content overflows. Row heights and
 * cells both use gridWidth(), so each cell fits the row height the table gave it.
 */
#include "ViewController/Home/ServiceAppointment/SelecteEmployeeViewController.h"

#include <cmath>

#include <QPushButton>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

// Example, width 370: side 80, photoHeight 107.2, lineHeight 166. Four columns fit per line (see
// cellForRowAtIndexPath).
StaffGrid StaffGrid::forWidth(int screenWidth) {
    const float side = float(screenWidth - 50) / 4.0f;
    const float photoHeight = side * 1.34f;
    return {side, photoHeight, int(photoHeight + 59.0f)};
}

void SelecteEmployeeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("我要投诉"));

    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::SingleLine);
    // The table fills the controller and follows it in resizeEvent.
    tableView_->setGeometry(rect());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->show();

    // The handler is registered before the request is sent, so the reply has a receiver.
    observe(ConfigAnnouncements::kDepartmentList, &SelecteEmployeeViewController::onRequestDepartmentResponse_UI);
    ask(ConfigAnnouncements::kDepartmentList,
        [](BusinessManager& managers) { managers.systemConfigManager().requestDepartmentList(); });
}

void SelecteEmployeeViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void SelecteEmployeeViewController::onRequestDepartmentResponse_UI(const Notification& notification) {
    const Dict reply = replyOf(notification);
    // A reply that does not succeed keeps the departments already shown.
    if (!replySucceeded(reply)) {
        return;
    }
    const auto departments = reply.find("objectArray");
    // A reply with no objectArray list gives no departments, hence no sections.
    objectArray_ = departments != reply.end() && departments->is_array() ? *departments : Dict::array();
    tableView_->reloadData();
}

const Dict& SelecteEmployeeViewController::membersOf(int section) const {
    static const Dict none = Dict::array();
    // A missing or non-object department has no members; the shared empty array is returned.
    if (section < 0 || section >= int(objectArray_.size()) || !objectArray_[std::size_t(section)].is_object()) {
        return none;
    }
    const Dict& department = objectArray_[std::size_t(section)];
    const auto members = department.find("objectArray2");
    return members != department.end() && members->is_array() ? *members : none;
}

int SelecteEmployeeViewController::gridWidth() const {
    // The rows' width: the screen's, less the scroll bar when the departments need one.
    int height = 0;
    for (int section = 0; section < int(objectArray_.size()); ++section) {
        // Measured at the full width(), not gridWidth(), since this is the sum that decides
        // whether the scroll bar takes part of the width.
        height += 20 + StaffGrid::forWidth(width()).rowHeight(int(membersOf(section).size()));
    }
    return rowWidthIn(tableView_, height);
}

int SelecteEmployeeViewController::heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    // The same width as cellForRowAtIndexPath, so the row height matches the grid it holds.
    return StaffGrid::forWidth(gridWidth()).rowHeight(int(membersOf(indexPath.section).size()));
}

QWidget* SelecteEmployeeViewController::viewForHeaderInSection(uikit::TableView*, int section) {
    // Copied, so a section past the list still gets a header from an empty object.
    const Dict department = section < int(objectArray_.size()) ? objectArray_[std::size_t(section)] : Dict::object();
    auto* header = new uikit::Label(QStringLiteral("  %1").arg(screenText(department, "departName")));
    header->setObjectName(QStringLiteral("departName"));
    header->setFont(uikit::systemFontOfSize(12));
    header->setStyleSheet(
        QStringLiteral("color: %1; background: %2;").arg(css(kHeadingTextColor), css(kDepartmentBandColor)));
    header->setFixedHeight(20);
    return header;
}

QWidget* SelecteEmployeeViewController::cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& indexPath) {
    const int w = gridWidth();
    const StaffGrid grid = StaffGrid::forWidth(w);
    const Dict& members = membersOf(indexPath.section);
    auto* cell = new QWidget;
    cell->setAttribute(Qt::WA_TranslucentBackground);
    auto* container = new QWidget(cell);
    container->setObjectName(QStringLiteral("staffGrid"));
    container->setProperty("tag", kGridTag);
    const int photoHeight = int(grid.photoHeight);
    const int side = int(grid.side);
    float x = 0;
    int y = 0;
    const LabelStyle small{.fontSize = 12, .color = kDarkTextColor, .alignment = Qt::AlignCenter, .shrinkToFit = true};
    for (const Dict& member : members) {
        // A new line starts when x reaches w − 20; each new line begins with a separator at its
        // top. Example w = 370: x = 0, 90, 180, 270 fit, and 360 wraps.
        if (x >= float(w - 20)) {
            y += grid.lineHeight;
            addFill(container, QRect(0, y, w, 1), kFormBandColor);
            x = 0;
        }
        auto* button = new QPushButton(container);
        button->setObjectName(QStringLiteral("employee"));
        button->setProperty("employeeId", screenText(member, "employeeId"));
        button->setGeometry(int(x) + 10, y + 10, side, photoHeight + 60);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        auto* photo = new uikit::Label(button);
        photo->setObjectName(QStringLiteral("photo"));
        photo->setGeometry(0, 0, side, photoHeight);
        photo->setAlignment(Qt::AlignCenter);
        // The stored URL is percent-decoded before it is downloaded.
        const QString url = QString::fromUtf8(QByteArray::fromPercentEncoding(screenText(member, "emSmallPicUrl").toUtf8()));
        const QPixmap placeholder = uikit::imageNamed(QStringLiteral("pic_ren.png"));
        if (ImageDownloader* downloader = ImageDownloader::shared(); downloader && !url.isEmpty()) {
            downloader->setImage(photo, url, placeholder, ImageDownloader::ContentMode::ScaleAspectFill);
        } else {
            photo->setPixmap(placeholder.scaled(photo->size() * placeholder.devicePixelRatio(), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation));
        }
        addLabel(button, QRect(0, photoHeight + 5, side, 12), QStringLiteral("姓名：%1").arg(screenText(member, "name")), small)
            ->setObjectName(QStringLiteral("name"));
        addLabel(button, QRect(0, photoHeight + 22, side, 15), QStringLiteral("工号：%1").arg(screenText(member, "serialNo")),
                 small)
            ->setObjectName(QStringLiteral("serialNo"));
        letMouseThrough(button);
        // A copy, so the lambda keeps its member when a later reply replaces objectArray_.
        const Dict chosen = member;
        connect(button, &QPushButton::clicked, this, [this, chosen] { selectMember(chosen); });
        // Rounded down so every button starts on a whole pixel; the step is the side plus a 10 px
        // gap.
        x = std::floor(x + 10.0f + grid.side);
    }
    // The same height heightForRowAtIndexPath returns for this section.
    const int height = grid.rowHeight(int(members.size()));
    container->setGeometry(0, 0, w, height);
    cell->resize(w, height);
    return cell;
}

void SelecteEmployeeViewController::selectMember(const Dict& employee) {
    // The delegate may be gone; then the pick is dropped and the picker still closes.
    if (SelecteEmployeeViewDelegate* receiver = selectEmployeeDelegate()) {
        receiver->selectEmployee(employee);
    }
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

}  // namespace briarton
