/*
 * Builds the house step: three tappable rows for community, building and room, filled from
 * houseInfo_. Taps open the community search. "下一步" checks the house and pushes the identity step
 * with the room id. The house arrives only through setHouseInfo, and showHouse copies it into the
 * rows whenever the form exists.
 */
#include "ViewController/Account/RegiterForFirstViewController.h"

#include <QLabel>
#include <QPushButton>

#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/RegiterForSecondViewController.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

// Rows show a name but the room row is required by its id, so the shown key and the checked key
// can differ.
struct HouseRow {
    const char* caption;
    const char* nameKey;      // what the row shows
    const char* requiredKey;  // what "下一步" needs of it
    const char* missing;
};
const HouseRow kHouseRows[] = {
    {"小区", "communityName", "communityName", "请选择小区"},
    {"楼栋", "buildingName", "buildingName", "请选择楼栋"},
    {"房号", "roomName", "roomId", "请选择房号"},
};

}  // namespace

RegiterForFirstViewController::RegiterForFirstViewController(QWidget* parent)
    : RegisterStepViewController(0, QStringLiteral("下一步"), parent) {}

void RegiterForFirstViewController::buildForm() {
    for (int i = 0; i < 3; ++i) {
        auto* caption = new uikit::Label(QString::fromUtf8(kHouseRows[i].caption));
        auto* value = new uikit::Label;
        value->setObjectName(QStringLiteral("houseValue%1").arg(i));
        auto* arrow = new QLabel;
        auto* tap = new QPushButton;
        // The layout callback receives the row's current width, so value and arrow stay pinned to
        // the right edge as the form resizes.
        QWidget* row = form()->addRow(AccountFormView::kRowHeight, [=](QWidget* row, int width) {
            caption->setGeometry(20, 0, 60, AccountFormView::kRowHeight);
            value->setGeometry(80, 0, width - 120, AccountFormView::kRowHeight);
            // The 15-point arrow is centred vertically: (kRowHeight - 15) / 2 from the row's top.
            arrow->setGeometry(width - 30, (AccountFormView::kRowHeight - 15) / 2, 8, 15);
            // The flat button covers the whole row to catch taps, and its bottom border draws the
            // row separator.
            tap->setGeometry(row->rect());
        });
        for (QWidget* child : {static_cast<QWidget*>(caption), static_cast<QWidget*>(value),
                               static_cast<QWidget*>(arrow), static_cast<QWidget*>(tap)}) {
            // The views are created without a parent, so they are moved into the row once addRow
            // has returned it.
            child->setParent(row);
        }
        caption->setFont(uikit::systemFontOfSize(15));
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(css(kDarkTextColor)));
        value->setFont(uikit::systemFontOfSize(15));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setStyleSheet(QStringLiteral("color: %1;").arg(css(kSecondaryTextColor)));
        arrow->setPixmap(uikit::imageNamed(QStringLiteral("arrow_icon.png")));
        arrow->setScaledContents(true);
        tap->setObjectName(QStringLiteral("houseRow%1").arg(i));
        tap->setFlat(true);
        tap->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none;"
                                          " border-bottom: 1px solid %1; }")
                               .arg(css(kSeparatorColor)));
        connect(tap, &QPushButton::clicked, this, [this, i] { didSelectRow(i); });
    }
    // Shows any house set before the form existed.
    showHouse();
}

void RegiterForFirstViewController::setHouseInfo(Dict info) {
    // Anything that is not an object becomes an empty object, so the lookups below always have an
    // object to search.
    houseInfo_ = info.is_object() ? std::move(info) : Dict::object();
    // Before viewDidLoad there are no rows; buildForm will show the stored house.
    if (form()) {
        showHouse();
    }
}

void RegiterForFirstViewController::showHouse() {
    for (int i = 0; i < 3; ++i) {
        if (auto* value = form()->findChild<QLabel*>(QStringLiteral("houseValue%1").arg(i))) {
            // A missing name shows as an empty row.
            value->setText(QString::fromStdString(textForKey(houseInfo_, kHouseRows[i].nameKey).value_or("")));
        }
    }
}

// Every row opens the same community search; the row index is not used.
void RegiterForFirstViewController::didSelectRow(int) {
    auto* search = new SelectCommunityAreaViewController;
    search->setTitle(QStringLiteral("请选择小区"));
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(search, true);
    } else {
        // Without a navigation controller nothing would own the new screen, so it is deleted.
        delete search;
    }
}

void RegiterForFirstViewController::onActionClicked() {
    const auto roomId = textForKey(houseInfo_, "roomId");
    // A room id alone is enough to go on, even if the names are missing.
    if (!roomId) {
        for (const HouseRow& row : kHouseRows) {
            // The first missing required key, in row order, names the alert: a house with only
            // communityName gets "请选择楼栋". Because the last row requires roomId, this loop always
            // alerts and returns before the dereference below.
            if (!textForKey(houseInfo_, row.requiredKey)) {
                showFormAlert(FormAlert{QString::fromUtf8(row.missing), QStringLiteral("确定"), QStringLiteral("提示")});
                return;
            }
        }
    }
    auto* second = new RegiterForSecondViewController;
    second->setRoomID(QString::fromStdString(*roomId));
    if (uikit::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(second, true);
    } else {
        delete second;
    }
}

}  // namespace briarton
