/*
 * Checks AESenAndDe against fixed vectors, in both directions, for AES-128 in ECB mode without
 * padding followed by Base64. It also checks that wrong key lengths, broken Base64 and partial
 * blocks are refused, then checks Base64 on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Door/device/AESenAndDe.h"
#include "Foundation/Base64.h"

namespace briarton {
namespace {

// Vectors made with `openssl enc -aes-128-ecb -nopad -K <hex of the key text> | base64`.
constexpr const char* kKey = "briarton-text-16";
// Exactly 16 bytes, one AES block, so it encrypts without padding to 24 Base64 characters.
constexpr const char* kJson = R"({"door":"A-101"})";
constexpr const char* kJsonSealed = "6nnkjKv2ujtJdFX2TX9E+w==";

TEST(AESenAndDe, EncryptsToTheKnownBase64Text) {
    const AESenAndDe cipher(kKey);
    EXPECT_EQ(cipher.En_AESandBase64EnToString(kJson), kJsonSealed);
    // The data form holds the same Base64 text as bytes, not the raw cipher bytes.
    const auto data = cipher.En_AESandBase64ToData(kJson);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), kJsonSealed);
}

TEST(AESenAndDe, DecryptsTheKnownTextToBytesTextAndDictionary) {
    const AESenAndDe cipher(kKey);
    const auto bytes = cipher.De_Base64andAESToData(kJsonSealed);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kJson);
    EXPECT_EQ(cipher.De_Base64andAESDeToString(kJsonSealed), kJson);
    EXPECT_EQ(cipher.De_Base64andAESToDictionary(kJsonSealed), (Dict{{"door", "A-101"}}));
    EXPECT_EQ(cipher.De_Base64andAESToDictionary("ix+a9jBVs9/vLOrKiXzk5Q=="), std::nullopt)
        << "the text 0123456789abcdef is not JSON";
}

TEST(AESenAndDe, RefusesWhatTheCipherCannotTake) {
    const struct {
        const char* name;
        const char* key;
        const char* input;
    } cases[] = {
        {"a key shorter than 16 characters", "short", kJsonSealed},
        {"a key longer than 16 characters", "briarton-text-16+", kJsonSealed},
        {"Base64 that is not", kKey, "6nnkjKv2ujtJdFX2TX9E+w"},
        {"a character outside the alphabet", kKey, "6nnkjKv2ujtJdFX2TX9E*w=="},
        {"bytes that are not whole blocks", kKey, "YWJj"},
    };
    // Each row goes through both the bytes and the dictionary decryption, and each must give
    // nullopt.
    for (const auto& c : cases) {
        const AESenAndDe cipher(c.key);
        EXPECT_EQ(cipher.De_Base64andAESToData(c.input), std::nullopt) << c.name;
        EXPECT_EQ(cipher.De_Base64andAESToDictionary(c.input), std::nullopt) << c.name;
    }
    // Sixteen characters encrypt, but the fifteen of the next call are refused, since nothing is
    // padded.
    EXPECT_EQ(AESenAndDe(kKey).En_AESandBase64EnToString("not whole blocks"), "qPjg3XCYW9YkcPuzxNG0UA==")
        << "sixteen bytes are one block";
    EXPECT_EQ(AESenAndDe(kKey).En_AESandBase64EnToString("fifteen bytes.."), std::nullopt);
    EXPECT_EQ(AESenAndDe("short").En_AESandBase64EnToString(kJson), std::nullopt);
}

TEST(Base64, RoundTripsEveryLengthAndRefusesBrokenText) {
    // Lengths 0 to 3 cover every padding case; the last string holds a NUL, so its length is given
    // to the constructor.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\xff\x10", 3)}) {
        EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
    }
    EXPECT_EQ(Base64::encode("ab"), "YWI=");
    // A length that is not a multiple of four, '=' inside the text, a character outside the
    // alphabet and padding alone are each refused.
    for (const char* broken : {"YWI", "Y=I=", "YW?=", "===="}) {
        EXPECT_EQ(Base64::decode(broken), std::nullopt) << broken;
    }
}

}  // namespace
}  // namespace briarton
