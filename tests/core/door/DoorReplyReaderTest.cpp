/*
 * Tests DoorReplyReader, which takes Bluetooth notification chunks one at a time and hands back a
 * decrypted payload once a whole reply frame has arrived. The table-driven test gives each case a
 * fresh reader, feeds the chunks in order and lists the chunk indexes after which feed returned a
 * payload. Every returned payload must pass its checksum. The other tests cover decrypting the
 * golden reply exactly, clearing a half-read frame with reset, and getting nothing back under a
 * different key.
 */
#include <gtest/gtest.h>

#include <string>

#include "Door/device/DoorReplyReader.h"
#include "core/door/DoorTestBytes.h"

namespace briarton {
namespace {

using test::bytesFromHex;
using Bytes = std::vector<std::uint8_t>;

// The reference reply frame as bytes, 19 in all: a three-byte head and a 16-byte body.
Bytes golden() { return bytesFromHex(test::kGoldenReplyFrame); }

// Concatenates the parts in order, so a test can build one notification out of noise plus a frame.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Half-open range [from, to). For example, slice(g, 1, 19) is the golden frame without its first
// byte.
Bytes slice(const Bytes& b, std::size_t from, std::size_t to) { return {b.begin() + from, b.begin() + to}; }

// A 32-byte configuration reply, sent as 20 + 15 bytes.
Bytes longReply() {
    // Sealed and encoded, this gives 35 bytes: a three-byte head and the 32-byte body. The 20 + 15
    // split in the cases depends on that total.
    auto p = DoorPayload::withHeader(0x17, test::kTestPassword, test::kTestDevice, 32);
    p.setU16(12, 0x0102);
    p.seal();
    return *encodeDoorFrame(DoorFrameDirection::Reply, p, test::kTestDoorKey);
}

Bytes withBadChecksum() {
    auto p = DoorPayload::withHeader(0x1B, test::kTestPassword, test::kTestDevice);
    p.seal();
    // The bit is flipped after seal, so the sealed checksum no longer matches the bytes. The frame
    // is otherwise well formed and is encrypted under the right key.
    p.bytes[15] ^= 1;
    return *encodeDoorFrame(DoorFrameDirection::Reply, p, test::kTestDoorKey);
}

// One scenario: the notifications in arrival order and the indexes at which feed should return a
// payload.
struct ReaderCase {
    std::string name;
    std::vector<Bytes> chunks;
    // An empty list means no chunk may produce a payload.
    std::vector<int> frameAfterChunk;  // index of each chunk that completes a good frame
};

TEST(DoorReplyReader, ReadsFramesFromNotifications) {
    const Bytes g = golden();
    const Bytes l = longReply();
    // The length cases show which length bytes are accepted: 0x10 (16) and 32 give frames; 0, 15
    // (0x0F), 31 (0x1F) and 40 (0x28) do not. A refused length must not swallow the next good
    // frame. In the 31 case, the 31 body bytes that follow in a separate chunk are not taken as a
    // frame either, so the payload comes only at index 2.
    const std::vector<ReaderCase> cases = {
        {"one notification", {g}, {0}},
        {"long reply split 20 + 15", {slice(l, 0, 20), slice(l, 20, 35)}, {1}},
        {"split inside the header", {slice(g, 0, 1), slice(g, 1, 19)}, {1}},
        {"noise before the header", {join({bytesFromHex("00 13 AA 55"), g})}, {0}},
        {"a stray byte between 55 and AA", {join({bytesFromHex("55 01"), slice(g, 1, 19)})}, {0}},
        {"length 40 drops the rest of its notification", {join({bytesFromHex("55 AA 28"), g}), g}, {1}},
        {"length 0 is no frame", {join({bytesFromHex("55 AA 00"), g}), g}, {1}},
        {"length 15 is no frame", {join({bytesFromHex("55 AA 0F"), slice(g, 3, 19)}), g}, {1}},
        {"length 31 is no frame", {bytesFromHex("55 AA 1F"), slice(l, 3, 34), g}, {2}},
        {"bad checksum", {withBadChecksum(), g}, {1}},
        {"a second reply in the same notification is lost", {join({g, g})}, {0}},
        {"empty notification", {Bytes{}, g}, {1}},
    };
    // Each case builds its own reader, so no buffered bytes carry over from one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DoorReplyReader reader(test::kTestDoorKey);
        std::vector<int> completed;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            // feed returns at most one payload per call. That is why a second reply joined into
            // the same notification is never reported.
            if (const auto payload = reader.feed(c.chunks[i])) {
                completed.push_back(static_cast<int>(i));
                EXPECT_TRUE(payload->checksumHolds());
            }
        }
        // Comparing the whole index list catches both missing frames and extra ones.
        EXPECT_EQ(completed, c.frameAfterChunk);
    }
}

TEST(DoorReplyReader, DecryptsTheGoldenReply) {
    DoorReplyReader reader(test::kTestDoorKey);
    const auto payload = reader.feed(golden());
    ASSERT_TRUE(payload);
    // Checks the entire decrypted body byte for byte, not only the checksum, so the key and the
    // cipher mode are both pinned down.
    EXPECT_EQ(Bytes(payload->view().begin(), payload->view().end()), bytesFromHex(test::kGoldenReplyPlain));
}

// Both readers are left holding the first 10 of 19 bytes. Only the reset one can then read a
// complete frame.
TEST(DoorReplyReader, ResetDropsAFrameCutOffByALostLink) {
    const Bytes g = golden();
    DoorReplyReader kept(test::kTestDoorKey);
    DoorReplyReader reset(test::kTestDoorKey);
    for (auto* reader : {&kept, &reset}) {
        EXPECT_FALSE(reader->feed(slice(g, 0, 10)));
    }
    reset.reset();
    // Without reset, the 10 buffered bytes plus the start of the new frame are read as one frame,
    // so no good payload comes out.
    EXPECT_FALSE(kept.feed(g)) << "without a reset the next reply is merged into the stale frame";
    EXPECT_TRUE(reset.feed(g));
}

TEST(DoorReplyReader, AWrongKeyYieldsNothing) {
    DoorKey other = test::kTestDoorKey;
    // A one-bit change in the first key byte is enough for the reader to return nothing.
    other[0] ^= 0x80;
    DoorReplyReader reader(other);
    EXPECT_FALSE(reader.feed(golden()));
}

}  // namespace
}  // namespace briarton
