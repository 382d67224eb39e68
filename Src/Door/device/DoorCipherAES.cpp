/*
 * Runs AES-128 in ECB mode with padding switched off over whole 16-byte blocks, using OpenSSL's
 * EVP interface. One internal routine checks the key and block sizes and drives a cipher context
 * through init, update and final. It writes into a buffer the caller gives it. The copying calls
 * hand it a fresh vector of the input's size, while the in-place calls pass one buffer as both
 * input and output. Every failure ends in a log line that names only the direction and the sizes,
 * and returns an empty optional or false.
 */
#include "Door/device/DoorCipherAES.h"

#include <memory>

#include <openssl/evp.h>
#include <spdlog/spdlog.h>

namespace briarton {

namespace {

// Deleter that lets a unique_ptr free the cipher context on every return path, including when a
// step of the chain below fails.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

bool aes128Ecb(bool encrypt, std::span<const std::uint8_t> in, std::uint8_t* out,
               std::span<const std::uint8_t> key) {
    const char* what = encrypt ? "encrypt" : "decrypt";
    if (key.size() != DoorCipherAES::kBlockSize) {
        spdlog::error("[ERROR] failed to {}| the door-frame key has {} bytes instead of 16", what,
                      key.size());
        return false;
    }
    if (in.size() % DoorCipherAES::kBlockSize != 0) {
        spdlog::error("[ERROR] failed to {}| {} bytes are not whole 16-byte blocks", what, in.size());
        return false;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The && chain stops at the first step that fails. The count check requires the output to
    // match the input exactly, for example 32 bytes in and 32 out, since with padding off nothing
    // may be held back or added.
    const bool ok = ctx &&
                    EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                                      encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
                    EVP_CipherUpdate(ctx.get(), out, &written, in.data(), static_cast<int>(in.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx.get(), out + written, &finalWritten) == 1 &&
                    static_cast<std::size_t>(written + finalWritten) == in.size();
    if (!ok) {
        spdlog::error("[ERROR] failed to {}| OpenSSL refused the operation", what);
    }
    return ok;
}

std::optional<std::vector<std::uint8_t>> transform(bool encrypt, std::span<const std::uint8_t> data,
                                                   std::span<const std::uint8_t> key) {
    // Without padding the result is exactly as long as the input.
    std::vector<std::uint8_t> out(data.size());
    if (!aes128Ecb(encrypt, data, out.data(), key)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DoorCipherAES::encryptData(std::span<const std::uint8_t> data,
                                                                    std::span<const std::uint8_t> key) {
    return transform(true, data, key);
}

std::optional<std::vector<std::uint8_t>> DoorCipherAES::decryptData(std::span<const std::uint8_t> data,
                                                                    std::span<const std::uint8_t> key) {
    return transform(false, data, key);
}

bool DoorCipherAES::encryptInPlace(std::span<std::uint8_t> blocks, const DoorKey& key) {
    return aes128Ecb(true, blocks, blocks.data(), key);
}

bool DoorCipherAES::decryptInPlace(std::span<std::uint8_t> blocks, const DoorKey& key) {
    return aes128Ecb(false, blocks, blocks.data(), key);
}

}  // namespace briarton
