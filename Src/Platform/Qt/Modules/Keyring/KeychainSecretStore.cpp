/*
 * Gives QtKeychain's asynchronous jobs a blocking interface. The constructor starts a thread that
 * owns context_; run posts each request there as a queued call that creates and starts a job, then
 * blocks on a future for at most timeout_. The read, write, remove and probe methods all go
 * through run and map its Outcome to return values and log lines; briartonOpenKeyring hands out a
 * store only if the probe answers.
 */
#include "Platform/Qt/Modules/Keyring/KeychainSecretStore.h"

#include <future>

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <qt6keychain/keychain.h>
#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/Keyring.h"

namespace briarton {

namespace {
// Read by serviceAnswers; the key need not exist, because "not found" also counts as an answer.
constexpr const char* kProbeKey = "briarton.probe";
}

KeychainSecretStore::KeychainSecretStore(const QString& service, std::chrono::milliseconds timeout)
    : service_(service), timeout_(timeout), thread_(std::make_unique<QThread>()), context_(new QObject) {
    thread_->setObjectName(QStringLiteral("keychain"));
    context_->moveToThread(thread_.get());
    thread_->start();
}

KeychainSecretStore::~KeychainSecretStore() {
    // Quitting and waiting first means no queued request can still be running on context_ when it
    // is deleted.
    thread_->quit();
    thread_->wait();
    delete context_;  // its thread has ended; nothing else can reach it
}

bool KeychainSecretStore::serviceAnswers(std::string* why) {
    const Outcome outcome = run(Request::Read, kProbeKey);
    if (outcome.ok || outcome.notFound) {
        return true;
    }
    if (why) {
        *why = outcome.finished ? outcome.error : "no answer in time";
    }
    return false;
}

KeychainSecretStore::Outcome KeychainSecretStore::run(Request request, const std::string& key,
                                                      const std::string& secret) {
    // Shared with the job, which may still answer after the caller stopped waiting.
    auto answer = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> result = answer->get_future();
    const QString service = service_;
    // Queued, so the lambda runs on the keychain thread's event loop; if run were called from that
    // thread itself, it would wait out the whole time-out, because the lambda cannot start until
    // run returns.
    QMetaObject::invokeMethod(
        context_,
        [request, key, secret, service, answer] {
            QKeychain::Job* job = nullptr;
            switch (request) {
                case Request::Read:
                    job = new QKeychain::ReadPasswordJob(service);
                    break;
                case Request::Write: {
                    auto* write = new QKeychain::WritePasswordJob(service);
                    write->setTextData(QString::fromStdString(secret));
                    job = write;
                    break;
                }
                case Request::Remove:
                    job = new QKeychain::DeletePasswordJob(service);
                    break;
            }
            job->setKey(QString::fromStdString(key));
            // Refuses QtKeychain's insecure fallback store.
            job->setInsecureFallback(false);
            // The job deletes itself once it has finished, so nothing here frees it.
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, [request, answer](QKeychain::Job* done) {
                Outcome outcome;
                outcome.finished = true;
                outcome.ok = done->error() == QKeychain::NoError;
                outcome.notFound = done->error() == QKeychain::EntryNotFound;
                outcome.error = done->errorString().toStdString();
                // The cast is valid only because a Read request always creates a ReadPasswordJob.
                if (outcome.ok && request == Request::Read) {
                    outcome.text = static_cast<QKeychain::ReadPasswordJob*>(done)->textData().toStdString();
                }
                answer->set_value(std::move(outcome));
            });
            job->start();
        },
        Qt::QueuedConnection);
    // On time-out the default Outcome has finished false, and the job may still answer later into
    // the shared promise, which nobody reads; with the 10 s default, a stalled keyring blocks each
    // call for 10 s.
    if (result.wait_for(timeout_) != std::future_status::ready) {
        return Outcome{};
    }
    return result.get();
}

std::optional<std::string> KeychainSecretStore::readSecret(const std::string& key) {
    Outcome outcome = run(Request::Read, key);
    if (outcome.ok) {
        return std::move(outcome.text);
    }
    // A missing key is not an error and is not logged.
    if (!outcome.notFound) {
        spdlog::error("KeychainSecretStore readSecret {} error:{}", key,
                      outcome.finished ? outcome.error : "no answer in time");
    }
    return std::nullopt;
}

bool KeychainSecretStore::writeSecret(const std::string& key, const std::string& secret) {
    const Outcome outcome = run(Request::Write, key, secret);
    if (!outcome.ok) {
        spdlog::error("KeychainSecretStore writeSecret {} error:{}", key,
                      outcome.finished ? outcome.error : "no answer in time");
    }
    return outcome.ok;
}

bool KeychainSecretStore::removeSecret(const std::string& key) {
    const Outcome outcome = run(Request::Remove, key);
    // Removing a key that is not there counts as success.
    if (!outcome.ok && !outcome.notFound) {
        spdlog::error("KeychainSecretStore removeSecret {} error:{}", key,
                      outcome.finished ? outcome.error : "no answer in time");
        return false;
    }
    return true;
}

}  // namespace briarton

extern "C" Q_DECL_EXPORT briarton::SecretStore* briartonOpenKeyring(const QString& service, qint64 timeoutMilliseconds,
                                                                    std::string* why) {
    auto store = std::make_unique<briarton::KeychainSecretStore>(service, std::chrono::milliseconds(timeoutMilliseconds));
    // A store whose service does not answer is destroyed here, which ends its thread; on success,
    // ownership passes to the caller.
    return store->serviceAnswers(why) ? store.release() : nullptr;
}
