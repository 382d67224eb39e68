#include "support/TestCertificates.h"

#include <cstdio>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace briarton::test {

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificates: ") + what);
    }
}

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "cannot make a key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    // The context names the issuer so that values such as "hash" can be resolved; X509_add_ext
    // keeps its own copy, which is why the extension is freed here.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "cannot make an extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for the subject's key, signed by the issuer (itself when issuer is null).
X509* newCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    X509* certificate = X509_new();
    check(certificate != nullptr, "cannot make a certificate");
    // 2 is the zero-based encoding of X.509 version 3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Valid from a minute ago until a day from now, so a client whose clock runs slightly behind
    // still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer, the issuer name is the certificate's own subject, which makes it
    // self-signed.
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    if (issuer) {
        addExtension(certificate, issuer, NID_basic_constraints, "critical,CA:FALSE");
        // These subject alternative names are what a client matches the host it connects to
        // against.
        addExtension(certificate, issuer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(certificate, issuer, NID_ext_key_usage, "serverAuth");
    } else {
        addExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(certificate, certificate, NID_subject_key_identifier, "hash");
    }
    // Signed with the issuer's key, or with the certificate's own key when it is self-signed.
    check(X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "cannot sign");
    return certificate;
}

}  // namespace

TestCertificates::TestCertificates() {
    caKey_ = newKey();
    caCertificate_ = newCertificate("Briarton test authority", caKey_, nullptr, nullptr, 1);
    serverKey_ = newKey();
    serverCertificate_ = newCertificate("127.0.0.1", serverKey_, caCertificate_, caKey_, 2);

    caFile_ = folder_ / "ca.pem";
    FILE* file = std::fopen(caFile_.c_str(), "w");
    check(file != nullptr, "cannot write the authority's file");
    // The file is closed before the write result is checked, so a failed write does not leave it
    // open.
    const bool written = PEM_write_X509(file, caCertificate_) == 1;
    std::fclose(file);
    check(written, "cannot write the authority's certificate");
}

TestCertificates::~TestCertificates() {
    // Frees all four objects; the pointers handed out by serverCertificate and serverKey are not
    // valid after this.
    X509_free(serverCertificate_);
    EVP_PKEY_free(serverKey_);
    X509_free(caCertificate_);
    EVP_PKEY_free(caKey_);
}

}  // namespace briarton::test
