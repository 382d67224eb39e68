#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Business/AbstractManager.h"

namespace briarton {

class BillProcessor;

// Fetches the monthly property bill of a house and hands the reply to the bill screen unchanged;
// it stores nothing.
class BillManager : public AbstractManager {
public:
    using OptionalText = std::optional<std::string>;

    explicit BillManager(BusinessContext& context);
    ~BillManager() override;

    // The bill of the house for the month ("yyyy-MM"); answered as REQUEST_BILL_LIST_RESPONSE_UI.
    // The form stops at the first missing value.
    void requestBillList(OptionalText propertyId, OptionalText monthImport);

private:
    void requestBillListRespone(const Notification& notification);

    std::shared_ptr<BillProcessor> processor_;
};

}  // namespace briarton
