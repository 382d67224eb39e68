// One login through the whole road (manager request, operation, server interface, reply handler
// storing the account and doors, announcement on the main loop) against the local community
// server, next to the same HTTP exchange done with plain libcurl, and the server interface's call
// alone between the two. Prints the ratios to the plain exchange. The CPU time is the whole
// process's (the server's threads and the app's workers), not only the timing thread's.
#include <memory>
#include <string>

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

void BM_LoginPlainCurl(benchmark::State& state) {
    CURL* curl = curl_easy_init();
    const std::string url = server().baseUrl() + "/ws/register/checkLogin";
    const std::string form = "mobileNo=13800000001&password=123456";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
    std::string body;
    for (auto _ : state) {
        body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("the request failed");
            break;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_LoginPlainCurl)->UseRealTime()->MeasureProcessCPUTime();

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
    benchmark::Shutdown();
    return 0;
}
