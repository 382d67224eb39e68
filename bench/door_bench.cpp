#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "Door/device/DoorReplyReader.h"
#include "core/door/DoorScene.h"

namespace briarton {
namespace {

using test::bytesFromHex;

void BM_EncodeOpenFrame(benchmark::State& state) {
    std::uint32_t time = 0x3CCEE149;
    for (auto _ : state) {
        auto frame = encodeDoorFrame(DoorFrameDirection::Command,
                                     DoorCommands::open(test::kTestDevice, test::kTestPassword, time++),
                                     test::kTestDoorKey);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_EncodeOpenFrame);

void BM_DecodeOpenReply(benchmark::State& state) {
    const auto reply = bytesFromHex(test::kGoldenReplyFrame);
    DoorReplyReader reader(test::kTestDoorKey);
    for (auto _ : state) {
        auto payload = reader.feed(reply);
        auto decoded = decodeDoorReply(*payload);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_DecodeOpenReply);

// The procedure's own cost from its start to the open frame on the air, when the door answers at
// once: the three passes' bookkeeping, the discovery reports, the link preparation and the frame.
// Runs on virtual time, so the 0.5 s first pass costs nothing but the work done in it.
void BM_AttemptUntilOpenFrameWritten(benchmark::State& state) {
    SimulatedBleCentral::Timing instant;
    instant.connect = instant.gatt = instant.reply = std::chrono::milliseconds{0};
    for (auto _ : state) {
        state.PauseTiming();
        test::DoorScene scene;
        scene.permit({"00A1B2C3"});
        const auto door = scene.addDoor("ZQ00A1B2C3");
        state.ResumeTiming();
        auto central = std::make_unique<SimulatedBleCentral>(scene.clock, scene.clock, scene.doors,
                                                             BleAdapterState::PoweredOn, instant);
        OpenDoorController attempt(std::move(central),
                                   {scene.clock, scene.clock, scene.access, scene.recorder, scene.feedback},
                                   test::testSettings());
        scene.clock.runUntil([&] { return !door->writes().empty(); }, std::chrono::seconds(15));
        benchmark::DoNotOptimize(door->writes().size());
    }
}
BENCHMARK(BM_AttemptUntilOpenFrameWritten);

}  // namespace
}  // namespace briarton

// The attempt logs each step; writing that to a terminal would be measured instead of the procedure.
int main(int argc, char** argv) {
    spdlog::set_level(spdlog::level::off);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
