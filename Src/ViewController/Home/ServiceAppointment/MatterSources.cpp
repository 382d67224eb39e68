/*
 * Adapts the repair-report manager and the complaint manager to the MatterSource interface the
 * list screen reads. One template, ManagerSource, does the work for both kinds, and a traits
 * struct supplies everything that differs: the manager accessor, the read calls, the three request
 * calls, the id getter and the two announcements. Reads go to the business manager on each call
 * and give no rows when there is none. Requests go through the ReplyDesk, tagged with the list or
 * the next-page announcement so that each reply reaches its own handler. Every row keeps its
 * entity, so a later rowsAfter can page on from it.
 */
#include "ViewController/Home/ServiceAppointment/MatterSources.h"

#include "Business/Announcements/ComplainAnnouncements.h"
#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

namespace {

// Turns one entity into a display row. It keeps the shared record for paging and converts the id,
// title, status and status name to screen text; the creation time is copied as the entity gives
// it.
template <class Entity>
MatterRow rowOf(const std::shared_ptr<Entity>& record, const std::optional<std::string>& id) {
    return MatterRow{record,
                     screenText(id),
                     screenText(record->title()),
                     screenText(record->status()),
                     screenText(record->statusName()),
                     record->createDatatime()};
}

// Traits: the report or complaint manager, and how its rows, requests and replies are named.
template <class Traits>
class ManagerSource : public MatterSource {
public:
    explicit ManagerSource(ReplyDesk& replies) : replies_(replies) {}

    std::vector<MatterRow> newestRows() const override {
        BusinessManager* managers = businessManager();
        // With no business manager the list is simply empty, so a screen made early shows no rows.
        return managers ? rowsOf(Traits::newest(Traits::manager(*managers))) : std::vector<MatterRow>{};
    }
    std::vector<MatterRow> rowsAfter(const MatterRow& last) const override {
        BusinessManager* managers = businessManager();
        // A row that carries no record has nothing to page from, so no rows follow it.
        if (!managers || !last.record) {
            return {};
        }
        // The cast holds only because every row this source hands out carries its own
        // Traits::Entity, so rows must come back to the source that made them.
        const auto& entity = static_cast<const typename Traits::Entity&>(*last.record);
        return rowsOf(Traits::after(Traits::manager(*managers), entity));
    }
    // A next page still on its way stays wanted after a refresh: it appends the stored rows after
    // the last one shown, whichever those are then.
    void requestFirstPage() override {
        // A first page and a refresh share the list announcement, so both replies reach the same
        // list handler. The lambda captures nothing and runs on the managers the desk passes in.
        replies_.ask(Traits::kList, [](BusinessManager& managers) { Traits::first(Traits::manager(managers)); });
    }
    void requestRefresh() override {
        replies_.ask(Traits::kList, [](BusinessManager& managers) { Traits::refresh(Traits::manager(managers)); });
    }
    void requestNextPage() override {
        // A next page is tagged with the next-page announcement, keeping its replies apart from
        // the list replies.
        replies_.ask(Traits::kMoreList, [](BusinessManager& managers) { Traits::more(Traits::manager(managers)); });
    }

private:
    template <class Records>
    static std::vector<MatterRow> rowsOf(const Records& records) {
        std::vector<MatterRow> rows;
        for (const auto& record : records) {
            // Traits::id picks the report or complaint id getter, because the two entities name
            // their ids differently.
            rows.push_back(rowOf(record, Traits::id(*record)));
        }
        return rows;
    }

    // The desk is held by reference, so whatever owns it must outlive this source.
    ReplyDesk& replies_;
};

struct ReportTraits {
    using Entity = ReportEntity;
    static constexpr const Announcement& kList = ReportAnnouncements::kList;
    static constexpr const Announcement& kMoreList = ReportAnnouncements::kMoreList;
    static ReportEntityManager& manager(BusinessManager& managers) { return managers.reportEntityManager(); }
    static auto newest(ReportEntityManager& m) { return m.reportEntitys(); }
    // The stored reports that follow the given one are looked up from that entity, which rowsAfter
    // takes from the last row shown.
    static auto after(ReportEntityManager& m, const ReportEntity& last) { return m.moreReportEntitysWithUpdateTime(last); }
    static void first(ReportEntityManager& m) { m.requestReportList(); }
    static void refresh(ReportEntityManager& m) { m.requestRefreshReportList(); }
    static void more(ReportEntityManager& m) { m.requestMoreReportList(); }
    static std::optional<std::string> id(const ReportEntity& e) { return e.reportID(); }
};

struct ComplainTraits {
    using Entity = ComplainEntity;
    static constexpr const Announcement& kList = ComplainAnnouncements::kList;
    static constexpr const Announcement& kMoreList = ComplainAnnouncements::kMoreList;
    static ComplainEntityManager& manager(BusinessManager& managers) { return managers.complainEntityManager(); }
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

// Both factories match the screen's SourceMaker signature, so a list screen is told its kind by a
// plain function pointer.
std::unique_ptr<MatterSource> makeReportSource(ReplyDesk& replies) {
    return std::make_unique<ManagerSource<ReportTraits>>(replies);
}
std::unique_ptr<MatterSource> makeComplainSource(ReplyDesk& replies) {
    return std::make_unique<ManagerSource<ComplainTraits>>(replies);
}

}  // namespace briarton
