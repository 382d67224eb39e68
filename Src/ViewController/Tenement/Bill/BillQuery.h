#pragma once

#include <optional>

#include <QString>

#include "Foundation/Dict.h"

namespace briarton {

// The bill query without its widgets: the chosen house and month, the order of the checks before
// a query, and what the replies do.
class BillQuery {
public:
    explicit BillQuery(QString month) : queryTime_(std::move(month)) {}

    // A certified-house list reply, whichever screen asked for it: on success it becomes the list,
    // and its first house the choice while the user has none. A choice made already stays.
    void onHouseList(const Dict& reply);
    void selectHouse(const Dict& house) { houseDic_ = house; }
    void setQueryTime(const QString& month) { queryTime_ = month; }

    // The alert of the first failing check ("请选择房产", "请选择月份"), or nothing when the query
    // may be sent with houseId() and queryTime().
    std::optional<QString> validate() const;
    QString houseId() const;

    // A bill reply: kept when it succeeded; otherwise the text of its alert, and the bill shown stays
    // with the house and month it is for, so that the labels over it are its own again.
    std::optional<QString> onBill(const Dict& reply);

    const Dict& houseArray() const { return houseArray_; }
    const std::optional<Dict>& houseDic() const { return houseDic_; }
    const QString& queryTime() const { return queryTime_; }
    const Dict& netWorkDic() const { return netWorkDic_; }

    // The texts the bill shows: "%1元" of an amount (empty when the reply has none), the amount
    // paid as it comes, and the items as (title, value) in order.
    QString amountText(const char* key) const;
    QString paidText() const;
    std::vector<std::pair<QString, QString>> items() const;

private:
    Dict houseArray_ = Dict::array();
    std::optional<Dict> houseDic_;
    QString queryTime_;
    Dict netWorkDic_ = Dict::object();
    // The house and month of the bill shown, once one is.
    struct Shown {
        std::optional<Dict> house;
        QString month;
    };
    std::optional<Shown> shown_;
};

}  // namespace briarton
