// One login through the whole road (manager request, operation, server interface, reply handler
// storing the account and doors, announcement on the main loop) against the local community
// server, next to the same HTTP exchange done with plain libcurl, and the server interface's call
// alone between the two. Prints the ratios to the plain exchange, and how much slower the plain
// exchange gets when it follows a pause like the one the road's own work makes. The CPU time is the whole
// process's (the server's threads and the app's workers), not only the timing thread's.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessRuntime.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Foundation/ManualMainLoop.h"
#include "support/CommunityServer/LocalCommunity.h"
#include "support/TestSupport.h"
#include "RatioReporter.h"

namespace {

using namespace briarton;

test::CommunityServer& server() {
    static test::CommunityServer instance(test::CommunityServer::loadSeed(test::CommunityServer::demoSeedPath()));
    return instance;
}

void BM_LoginThroughTheRoad(benchmark::State& state) {
    test::TemporaryDirectory directory;
    ManualMainLoop loop;
    NotificationCenter center;
    InMemorySecretStore secrets;
    DataBaseManager store(directory.path(), loop, secrets);
    BusinessRuntime runtime(loop, center, test::settingsFor(server()));
    SystemAccountManager manager(runtime.context());
    int announced = 0;
    bool loggedIn = true;
    auto screen = center.addObserver(AccountAnnouncements::kLogin.ui(), [&](const Notification& n) {
        ++announced;
        loggedIn = loggedIn && n.userInfo && n.userInfo->value("loginResult", "") == "0";
    });
    for (auto _ : state) {
        const int before = announced;
        manager.requestLoginWithTel("13800000001", "123456");
        loop.runUntil([&] { return announced > before; });
    }
    runtime.shutdown();
    if (!loggedIn) {
        state.SkipWithError("a login failed");
    }
}
BENCHMARK(BM_LoginThroughTheRoad)->UseRealTime()->MeasureProcessCPUTime();

void BM_LoginServiceInterfaceOnly(benchmark::State& state) {
    ManualMainLoop loop;
    NotificationCenter center;
    BusinessRuntime runtime(loop, center, test::settingsFor(server()));
    const Dict form{{"mobileNo", "13800000001"}, {"password", "123456"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(runtime.context().service.requestLoginWithDic(form));
    }
}
BENCHMARK(BM_LoginServiceInterfaceOnly)->UseRealTime()->MeasureProcessCPUTime();

size_t discard(char*, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(size * count, '\0');
    return size * count;
}

// The login's HTTP exchange done with plain libcurl, one handle for all exchanges.
class PlainExchange {
public:
    PlainExchange()
        : curl_(curl_easy_init()),
          headers_(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8")) {}
    ~PlainExchange() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(curl_);
    }
    PlainExchange(const PlainExchange&) = delete;
    PlainExchange& operator=(const PlainExchange&) = delete;

    bool perform() {
        body_.clear();
        curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, form_.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
        return curl_easy_perform(curl_) == CURLE_OK;
    }

private:
    CURL* curl_;
    curl_slist* headers_;
    const std::string url_ = server().baseUrl() + "/ws/register/checkLogin";
    const std::string form_ = "mobileNo=13800000001&password=123456";
    std::string body_;
};

void BM_LoginPlainCurl(benchmark::State& state) {
    PlainExchange exchange;
    for (auto _ : state) {
        if (!exchange.perform()) {
            state.SkipWithError("the request failed");
            break;
        }
    }
}
BENCHMARK(BM_LoginPlainCurl)->UseRealTime()->MeasureProcessCPUTime();

// Not a baseline, an explanation: the same exchange, timed alone, when the client sleeps the given
// microseconds between exchanges, as the road's own work makes it wait between two of its
// exchanges. On a virtual machine, threads that wake after sitting idle for a while wake much
// slower, the server's included; this shows how much of the road's ratio that accounts for.
void BM_LoginPlainCurlAfterAPause(benchmark::State& state) {
    PlainExchange exchange;
    const std::chrono::microseconds pause(state.range(0));
    for (auto _ : state) {
        std::this_thread::sleep_for(pause);
        const auto start = std::chrono::steady_clock::now();
        if (!exchange.perform()) {
            state.SkipWithError("the request failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_LoginPlainCurlAfterAPause)->Arg(150)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    briarton::bench::DefaultFlags flags(argc, argv, briarton::bench::interleavedRepetitions(9));
    benchmark::Initialize(flags.argc(), flags.argv());
    briarton::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("login through the road / plain libcurl exchange", "BM_LoginThroughTheRoad/process_time/real_time",
                        "BM_LoginPlainCurl/process_time/real_time");
    reporter.printRatio("server interface alone / plain libcurl exchange", "BM_LoginServiceInterfaceOnly/process_time/real_time",
                        "BM_LoginPlainCurl/process_time/real_time");
    reporter.printRatio("plain libcurl exchange after a 150 µs pause / without a pause",
                        "BM_LoginPlainCurlAfterAPause/150/manual_time", "BM_LoginPlainCurl/process_time/real_time", false);
    benchmark::Shutdown();
    return 0;
}
