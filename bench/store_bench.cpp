// What the object store costs over plain SQLite: saving 10,000 repair reports in one save, and
// reading the newest page of 20 of them, through the accessors and with prepared sqlite3 statements
// on the same schema and durability. Then what paging costs deep in the list: the last page of 20
// next to the first, with 100 and with 10,000 reports stored. And what the integrity check at open
// costs: opening a store of 10,000 reports next to opening the same file with plain sqlite3 and
// reading its version, with and without PRAGMA quick_check. The ratios are printed after the runs.
// Each save starts on a fresh file, and both sides of the save figure warm up alike first.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "DataAccess/Accessor/ReportEntityAccessor.h"
#include "RatioReporter.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "DataAccess/RecordScope.h"
#include "Foundation/ManualMainLoop.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

constexpr int kReports = 10000;
const FixedRecordScope kScope("13800000001", "C1");

Date createdAt(int i) { return Date(std::chrono::seconds(1700000000 + i / 3)); }  // three per second

// A store in a fresh folder; each benchmark run owns one at a time.
struct StoreSetup {
    test::TemporaryDirectory directory;
    ManualMainLoop loop;
    InMemorySecretStore secrets;
    std::unique_ptr<DataBaseManager> store =
        std::make_unique<DataBaseManager>(directory.path(), loop, secrets);

    std::filesystem::path file() const { return store->storeFile(); }
};

void saveThroughAccessors(int count = kReports) {
    ReportEntityAccessor reports(kScope);
    for (int i = 0; i < count; ++i) {
        auto report = reports.newReportEntity();
        report->setSystemAccountID(kScope.systemAccountID());
        report->setCommunityID(kScope.communityID());
        report->setReportID("flow-" + std::to_string(i));
        report->setOrderID("order-" + std::to_string(i));
        report->setTitle("水管漏水 " + std::to_string(i));
        report->setStatus("01");
        report->setStatusName("已受理");
        report->setCreateDatatime(createdAt(i));
        report->setImageServerPath("http://s/1.jpg=http://b/1.jpg");
        if (!reports.insertReportEntity(report)) {
            std::abort();
        }
    }
    if (!reports.save()) {
        std::abort();
    }
}

// The same rows and columns, written with one prepared statement in one transaction, at the level
// the store commits reports with.
void saveThroughSqlite(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"ReportEntity\" (\"systemAccountID\", \"communityID\", \"reportID\", \"orderID\", "
                       "\"title\", \"status\", \"statusName\", \"createDatatime\", \"imageServerPath\") "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < kReports; ++i) {
        const std::string texts[] = {"13800000001",   "C1", "flow-" + std::to_string(i), "order-" + std::to_string(i),
                                     "水管漏水 " + std::to_string(i), "01", "已受理"};
        for (int column = 0; column < 7; ++column) {
            sqlite3_bind_text(insert, column + 1, texts[column].c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_int64(insert, 8, createdAt(i).time_since_epoch().count());
        sqlite3_bind_text(insert, 9, "http://s/1.jpg=http://b/1.jpg", -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::abort();
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_SaveReports_Accessors(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<StoreSetup>();
        state.ResumeTiming();
        saveThroughAccessors();
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_SaveReports_Accessors)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

void BM_SaveReports_Sqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<StoreSetup>();
        const auto file = setup->file();
        state.ResumeTiming();
        saveThroughSqlite(file);
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_SaveReports_Sqlite)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

void BM_NewestPage_Accessors(benchmark::State& state) {
    StoreSetup setup;
    saveThroughAccessors(static_cast<int>(state.range(0)));
    ReportEntityAccessor reports(kScope);
    for (auto _ : state) {
        auto page = reports.reportEntitys();
        if (page.size() != 20) {
            std::abort();
        }
        benchmark::DoNotOptimize(page.back()->title());
    }
}
BENCHMARK(BM_NewestPage_Accessors)->Arg(100)->Arg(kReports)->Unit(benchmark::kMicrosecond);

// One row of the page as plain code would keep it: every column read.
struct ReportRow {
    std::int64_t key = 0;
    std::vector<std::string> texts;
    std::int64_t created = 0;
};

void BM_NewestPage_Sqlite(benchmark::State& state) {
    StoreSetup setup;
    saveThroughAccessors();
    sqlite3* db = nullptr;
    sqlite3_open(setup.file().c_str(), &db);
    std::string columns = "\"pk\"";
    for (std::size_t column : ReportEntity::entityDescription().columns()) {
        columns += ", \"" + std::string(ReportEntity::entityDescription().attribute(column).name) + "\"";
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       ("SELECT " + columns +
                        " FROM \"ReportEntity\" WHERE \"systemAccountID\" IS ? AND \"communityID\" IS ? "
                        "ORDER BY \"createDatatime\" DESC, \"pk\" DESC LIMIT 20")
                           .c_str(),
                       -1, &select, nullptr);
    const int createdColumn = 1 + static_cast<int>(ReportEntity::Attr::createDatatime);
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, "13800000001", -1, SQLITE_STATIC);
        sqlite3_bind_text(select, 2, "C1", -1, SQLITE_STATIC);
        std::vector<ReportRow> page;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ReportRow row;
            row.key = sqlite3_column_int64(select, 0);
            for (int column = 1; column < sqlite3_column_count(select); ++column) {
                if (column == createdColumn) {
                    row.created = sqlite3_column_int64(select, column);
                } else if (const auto* text = sqlite3_column_text(select, column)) {
                    row.texts.emplace_back(reinterpret_cast<const char*>(text));
                } else {
                    row.texts.emplace_back();
                }
            }
            page.push_back(std::move(row));
        }
        sqlite3_reset(select);
        if (page.size() != 20) {
            std::abort();
        }
        benchmark::DoNotOptimize(page.back().texts);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}
BENCHMARK(BM_NewestPage_Sqlite)->Arg(kReports)->Unit(benchmark::kMicrosecond);

// The oldest page, reached from the report before it, as a list scrolled to its end asks for it.
void BM_LastPage_Accessors(benchmark::State& state) {
    StoreSetup setup;
    saveThroughAccessors(static_cast<int>(state.range(0)));
    ReportEntityAccessor reports(kScope);
    const auto lastShown = reports.reportEntityWithID("flow-20");  // the 20 oldest come after it
    for (auto _ : state) {
        auto page = reports.moreReportEntitysWithUpdateTime(*lastShown);
        if (page.size() != 20) {
            std::abort();
        }
        benchmark::DoNotOptimize(page.back()->title());
    }
}
BENCHMARK(BM_LastPage_Accessors)->Arg(100)->Arg(kReports)->Unit(benchmark::kMicrosecond);

// A store file of 10,000 reports, written once and closed, that each run opens again.
struct ClosedStore {
    StoreSetup setup;
    std::filesystem::path file;

    ClosedStore() {
        saveThroughAccessors();
        file = setup.file();
        setup.store.reset();
    }
};

void BM_OpenStore_Accessors(benchmark::State& state) {
    ClosedStore closed;
    for (auto _ : state) {
        auto store = std::make_unique<DataBaseManager>(closed.setup.directory.path(), closed.setup.loop,
                                                       closed.setup.secrets);
        if (!store->isOpen() || store->movedAsideFile()) {
            std::abort();
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStore_Accessors)->Unit(benchmark::kMillisecond);

// Opens the file as the store does before its schema read (busy time-out, commit level), reads the
// schema version, and runs the integrity check when asked.
void openWithSqlite(const std::filesystem::path& file, bool withCheck) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::abort();
    }
    sqlite3_exec(db, "PRAGMA busy_timeout = 10000; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    const auto firstColumn = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
    };
    std::string found;
    if (withCheck) {
        sqlite3_exec(db, "PRAGMA quick_check(5)", firstColumn, &found, nullptr);
        if (found != "ok") {
            std::abort();
        }
    }
    sqlite3_exec(db, "PRAGMA user_version", firstColumn, &found, nullptr);
    benchmark::DoNotOptimize(found);
    sqlite3_close(db);
}

void BM_OpenStore_Sqlite(benchmark::State& state) {
    ClosedStore closed;
    for (auto _ : state) {
        openWithSqlite(closed.file, state.range(0) != 0);
    }
}
BENCHMARK(BM_OpenStore_Sqlite)->ArgName("quick_check")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace briarton

int main(int argc, char** argv) {
    spdlog::set_level(spdlog::level::off);
    briarton::bench::DefaultFlags flags(argc, argv, briarton::bench::interleavedRepetitions(5));
    benchmark::Initialize(flags.argc(), flags.argv());
    briarton::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("saving 10,000 reports: accessors / plain sqlite3", "BM_SaveReports_Accessors/min_warmup_time:0.500",
                        "BM_SaveReports_Sqlite/min_warmup_time:0.500");
    reporter.printRatio("newest page: accessors / plain sqlite3", "BM_NewestPage_Accessors/10000",
                        "BM_NewestPage_Sqlite/10000");
    for (const char* stored : {"100", "10000"}) {
        reporter.printRatio((std::string(stored) + " stored: last page / newest page").c_str(),
                            std::string("BM_LastPage_Accessors/") + stored,
                            std::string("BM_NewestPage_Accessors/") + stored);
    }
    reporter.printRatio("opening 10,000 reports: store / plain sqlite3 without the check", "BM_OpenStore_Accessors",
                        "BM_OpenStore_Sqlite/quick_check:0");
    reporter.printRatio("opening 10,000 reports with plain sqlite3: with the check / without",
                        "BM_OpenStore_Sqlite/quick_check:1", "BM_OpenStore_Sqlite/quick_check:0");
    benchmark::Shutdown();
    return 0;
}
