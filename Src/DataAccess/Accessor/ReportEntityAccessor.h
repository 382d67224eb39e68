#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/ReportEntity.h"

namespace briarton {

// The repair reports of the current account and community, newest first, in pages of 20.
class ReportEntityAccessor : private EntityAccessor<ReportEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;
    using EntityAccessor::kPageSize;

    explicit ReportEntityAccessor(const RecordScope& scope) : EntityAccessor("ReportEntityAccessor", &scope) {}

    Record newReportEntity() const { return make(); }
    [[nodiscard]] bool insertReportEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteReportEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    // The newest page, by creation time.
    Records reportEntitys() const { return newestPage(ReportEntity::Attr::createDatatime, "reportEntitys"); }
    // The page after the last report shown; none created at the same moment is skipped or repeated.
    Records moreReportEntitysWithUpdateTime(const ReportEntity& lastShown) const {
        return pageAfter(ReportEntity::Attr::createDatatime, lastShown, "moreReportEntitysWithUpdateTime");
    }
    // The page of reports created strictly before the date: those of exactly that date are not
    // returned, so prefer the form above where the last report shown is at hand.
    Records moreReportEntitysWithUpdateTime(std::optional<Date> createDatatime) const {
        return pageBefore(ReportEntity::Attr::createDatatime, createDatatime, "moreReportEntitysWithUpdateTime");
    }
    Record reportEntityWithID(std::optional<std::string> reportID) const {
        return first(scopedRequest().whereEqual(ReportEntity::Attr::reportID, toValue(reportID)), "reportEntityWithID");
    }
};

}  // namespace briarton
