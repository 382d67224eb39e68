// The request road's own cost: one operation from a manager's request to the "_UI" announcement
// delivered on the main loop, with a processor that does no I/O.
#include <benchmark/benchmark.h>

#include "support/EchoAnnouncements.h"
#include "Business/BusinessRuntime.h"
#include "Foundation/ManualMainLoop.h"
#include "support/EchoManager.h"

namespace {

using namespace briarton;

// Each iteration sends one request and runs the manual loop until the observer has counted one
// more delivery, so the timed span covers the whole road from the manager's request to the "_UI"
// announcement on the main loop. UseRealTime reports wall-clock time rather than CPU time.
void BM_RequestToAnnouncement(benchmark::State& state) {
    ManualMainLoop loop;
    NotificationCenter center;
    BusinessRuntime runtime(loop, center);
    test::EchoManager manager(runtime.context());
    int delivered = 0;
    auto screen = center.addObserver(test::EchoAnnouncements::kEcho.ui(), [&](const Notification&) { ++delivered; });
    const Dict request{{"page", "1"}, {"communityId", "c1"}};
    for (auto _ : state) {
        const int before = delivered;
        manager.requestEcho(request);
        // The wait compares against the count taken before this request, so a delivery left over
        // from an earlier iteration cannot end it.
        loop.runUntil([&] { return delivered > before; });
    }
    runtime.shutdown();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestToAnnouncement)->UseRealTime();

// Each iteration queues sixteen notifications named "A" for idle time, then drains the loop until
// it is idle.
void BM_IdleQueueCoalescing(benchmark::State& state) {
    ManualMainLoop loop;
    NotificationCenter center;
    NotificationQueue queue(loop, center);
    int delivered = 0;
    auto observer = center.addObserver("A", [&](const Notification&) { ++delivered; });
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            queue.enqueueWhenIdle({"A", nullptr});
        }
        loop.runUntilIdle();
    }
    // The counter is only kept from being optimised away; no count of deliveries is checked.
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_IdleQueueCoalescing);

}  // namespace

BENCHMARK_MAIN();
