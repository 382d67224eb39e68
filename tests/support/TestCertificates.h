#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/TestSupport.h"

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace briarton::test {

// A certificate authority made at run time, and a server certificate for 127.0.0.1 and localhost
// that it signed; the authority's certificate is written as PEM to a file that a client can be
// told to trust. Nothing is committed: every instance makes new keys (EC P-256, valid one day).
class TestCertificates {
public:
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // The authority's certificate (PEM) as a file.
    const std::filesystem::path& caFile() const { return caFile_; }
    // The server's certificate and key; owned by this object.
    X509* serverCertificate() const { return serverCertificate_; }
    EVP_PKEY* serverKey() const { return serverKey_; }

private:
    TemporaryDirectory folder_;
    std::filesystem::path caFile_;
    EVP_PKEY* caKey_ = nullptr;
    X509* caCertificate_ = nullptr;
    EVP_PKEY* serverKey_ = nullptr;
    X509* serverCertificate_ = nullptr;
};

}  // namespace briarton::test
