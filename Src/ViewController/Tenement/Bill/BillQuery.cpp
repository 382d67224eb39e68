/*
 * Holds the chosen house and month and the last successful bill reply behind the bill screen,
 * checks the choices before a query and turns the reply into the texts shown.
 */
#include "ViewController/Tenement/Bill/BillQuery.h"

#include "ViewController/Account/CertifiedHouse.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

void BillQuery::onHouseList(const Dict& reply) { takeCertifiedHouses(reply, houseArray_, houseDic_); }

std::optional<QString> BillQuery::validate() const {
    // The house is checked before the month, so with neither chosen only the house alert comes
    // back.
    if (!houseDic_) {
        return QStringLiteral("请选择房产");
    }
    if (queryTime_.isEmpty()) {
        return QStringLiteral("请选择月份");
    }
    return std::nullopt;
}

// Empty when no house is chosen.
QString BillQuery::houseId() const { return houseDic_ ? screenText(*houseDic_, "houseId") : QString(); }

std::optional<QString> BillQuery::onBill(const Dict& reply) {
    if (!replySucceeded(reply)) {
        // Before any bill has succeeded there is nothing to restore, and the choices stay as the
        // user left them.
        if (shown_) {
            houseDic_ = shown_->house;
            queryTime_ = shown_->month;
        }
        return resultText(reply);
    }
    netWorkDic_ = reply;
    shown_ = Shown{houseDic_, queryTime_};
    return std::nullopt;
}

QString BillQuery::amountText(const char* key) const {
    const auto amount = textForKey(netWorkDic_, key);
    // A missing key gives an empty string rather than the unit alone.
    return amount ? QStringLiteral("%1元").arg(QString::fromStdString(*amount)) : QString();
}

QString BillQuery::paidText() const { return screenText(netWorkDic_, "byfyhj"); }

std::vector<std::pair<QString, QString>> BillQuery::items() const {
    std::vector<std::pair<QString, QString>> lines;
    const auto list = netWorkDic_.find("objectArray");
    // A reply without an array under that key gives no lines.
    if (list == netWorkDic_.end() || !list->is_array()) {
        return lines;
    }
    for (const Dict& item : *list) {
        lines.emplace_back(QStringLiteral("%1  :").arg(screenText(item, "text")),
                           QStringLiteral("%1元").arg(screenText(item, "value")));
    }
    return lines;
}

}  // namespace briarton
