#include "ViewController/Home/ServiceAppointment/MatterSources.h"

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

namespace {

template <class Entity>
MatterRow rowOf(const std::shared_ptr<Entity>& record, const std::optional<std::string>& id) {
    return MatterRow{record,
                     screenText(id),
                     screenText(record->title()),
                     screenText(record->status()),
                     screenText(record->statusName()),
                     record->createDatatime()};
}

// Manager: the report or complaint manager; Traits: how its rows and requests are named.
template <class Traits>
class ManagerSource : public MatterSource {
public:
    std::vector<MatterRow> newestRows() const override {
        if (!BusinessManager::hasSharedManager()) {
            return {};
        }
        return rowsOf(Traits::newest(Traits::manager()));
    }
    std::vector<MatterRow> rowsAfter(const MatterRow& last) const override {
        if (!BusinessManager::hasSharedManager() || !last.record) {
            return {};
        }
        const auto& entity = static_cast<const typename Traits::Entity&>(*last.record);
        return rowsOf(Traits::after(Traits::manager(), entity));
    }
    void requestFirstPage() override {
        if (BusinessManager::hasSharedManager()) {
            Traits::first(Traits::manager());
        }
    }
    void requestRefresh() override {
        if (BusinessManager::hasSharedManager()) {
            Traits::refresh(Traits::manager());
        }
    }
    void requestNextPage() override {
        if (BusinessManager::hasSharedManager()) {
            Traits::more(Traits::manager());
        }
    }

private:
    template <class Records>
    static std::vector<MatterRow> rowsOf(const Records& records) {
        std::vector<MatterRow> rows;
        for (const auto& record : records) {
            rows.push_back(rowOf(record, Traits::id(*record)));
        }
        return rows;
    }
};

struct ReportTraits {
    using Entity = ReportEntity;
    static ReportEntityManager& manager() { return BusinessManager::sharedManager().reportEntityManager(); }
    static auto newest(ReportEntityManager& m) { return m.reportEntitys(); }
    static auto after(ReportEntityManager& m, const ReportEntity& last) { return m.moreReportEntitysWithUpdateTime(last); }
    static void first(ReportEntityManager& m) { m.requestReportList(); }
    static void refresh(ReportEntityManager& m) { m.requestRefreshReportList(); }
    static void more(ReportEntityManager& m) { m.requestMoreReportList(); }
    static std::optional<std::string> id(const ReportEntity& e) { return e.reportID(); }
};

struct ComplainTraits {
    using Entity = ComplainEntity;
    static ComplainEntityManager& manager() { return BusinessManager::sharedManager().complainEntityManager(); }
    static auto newest(ComplainEntityManager& m) { return m.complainEntitys(); }
    static auto after(ComplainEntityManager& m, const ComplainEntity& last) {
        return m.moreComplainEntitysWithUpdateTime(last);
    }
    static void first(ComplainEntityManager& m) { m.requestComplainList(); }
    static void refresh(ComplainEntityManager& m) { m.requestRefreshComplainList(); }
    static void more(ComplainEntityManager& m) { m.requestMoreComplainList(); }
    static std::optional<std::string> id(const ComplainEntity& e) { return e.complainID(); }
};

}  // namespace

std::unique_ptr<MatterSource> makeReportSource() { return std::make_unique<ManagerSource<ReportTraits>>(); }
std::unique_ptr<MatterSource> makeComplainSource() { return std::make_unique<ManagerSource<ComplainTraits>>(); }

}  // namespace briarton
