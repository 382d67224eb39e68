/*
 * Loads pictures from http and https addresses for labels and other callers. Decoded images are
 * kept in a memory cache, downloaded bytes in a cache folder, and scaled pixmaps in a second
 * memory cache. load() queues each caller as a waiter for its address and runs one job per address
 * on a pool of three threads. The job reads the cache file or downloads, then posts back to the
 * main thread, where finish() stores the result and calls each waiter whose receiver is still
 * there. Failures are remembered for a while so repeated requests fail at once, and labels keep
 * their address and mode in properties so an event filter can rescale them on resize.
 */
#include "Platform/Qt/ImageDownloader.h"

#include <atomic>
#include <system_error>

#include <QCryptographicHash>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QUrl>

#include <spdlog/spdlog.h>

#include "Communication/HttpTransport.h"
#include "Communication/LogRedactor.h"
#include "Door/device/SystemClock.h"
#include "Foundation/PrivateFiles.h"

namespace briarton {

namespace {

// The address a label last asked for; a completion for any other address is dropped.
constexpr const char* kLabelUrlProperty = "imageDownloaderUrl";
// How a label shows its picture scaled, kept to scale it again when the label's size changes.
constexpr const char* kLabelModeProperty = "imageDownloaderMode";
// Cache costs are in kilobytes: decoded images up to 64 MiB, fitted pixmaps up to 32 MiB.
constexpr qsizetype kMemoryKilobytes = 64 * 1024;
constexpr qsizetype kFittedMemoryKilobytes = 32 * 1024;

// A QPointer clears itself when the shared downloader is destroyed, so shared() then returns null.
QPointer<ImageDownloader> sharedDownloader;

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

// The query is redacted and the text is cut at 256 characters plus '...', so a long address does
// not flood the log.
std::string urlForLog(const QString& url) {
    std::string text = LogRedactor::redactQuery(url.toStdString());
    if (text.size() > 256) {
        text.resize(256);
        text += "...";
    }
    return text;
}

// A null result means the bytes are no picture Qt can decode; callers test isNull().
QImage decoded(const QByteArray& bytes) {
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// Original mode, or a label with no size yet, keeps the image unscaled. Otherwise the image is
// scaled to the label's size in device pixels. Fit keeps it inside; fill covers the label and
// crops the overflow around the centre. For example, a 400x200 image filling a 100x100 label at
// ratio 2 targets 200x200, scales to 400x200, and is cropped from x=100 to 200x200.
QPixmap scaledFor(const QImage& image, const QLabel* label, ImageDownloader::ContentMode mode) {
    if (mode == ImageDownloader::ContentMode::Original || label->size().isEmpty()) {
        return QPixmap::fromImage(image);
    }
    const qreal ratio = label->devicePixelRatioF();
    const QSize target = label->size() * ratio;
    const bool fill = mode == ImageDownloader::ContentMode::ScaleAspectFill;
    QImage scaled = image.scaled(target, fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    if (fill) {
        scaled = scaled.copy(QRect(QPoint((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2),
                                   target));
    }
    QPixmap pixmap = QPixmap::fromImage(scaled);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace

// The key is the image's cache key plus label size, mode and pixel ratio. Unscaled uses share size
// and mode -1, so every label gets the same pixmap. The cost is width*height*4/1024 kilobytes, at
// least 1: a 200x200 pixmap costs 156.
QPixmap ImageDownloader::fitted(const QImage& image, const QLabel* label, ContentMode mode) {
    const bool whole = mode == ContentMode::Original || label->size().isEmpty();
    const QSize size = whole ? QSize() : label->size();
    // The image's key names its pixels: a picture downloaded again is another key.
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(image.cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(whole ? -1 : static_cast<int>(mode))
                            .arg(label->devicePixelRatioF());
    if (const QPixmap* kept = fittedMemory_.object(key)) {
        return *kept;
    }
    QPixmap pixmap = scaledFor(image, label, mode);
    const qsizetype kilobytes = qMax<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024);
    fittedMemory_.insert(key, new QPixmap(pixmap), kilobytes);
    return pixmap;
}

// Shared by the main thread's running_ map and the pool thread; only abandoned is touched from
// both, hence atomic.
struct ImageDownloader::Job {
    explicit Job(QString address) : url(std::move(address)) {}
    const QString url;
    // Set on the main thread when nobody waits any more; the download then stops early.
    std::atomic<bool> abandoned{false};
};

ImageDownloader::ImageDownloader(const std::filesystem::path& cachesFolder, HttpTransport& transport,
                                 std::optional<std::filesystem::path> caFile, const Clock* clock, QObject* parent)
    : QObject(parent),
      folder_(cachesFolder / kCacheFolderName),
      transport_(transport),
      caFile_(std::move(caFile)),
      clock_(clock ? *clock : systemClock()) {
    // At most three pictures load at once; further jobs wait in the pool's queue.
    pool_.setMaxThreadCount(3);
    memory_.setMaxCost(kMemoryKilobytes);
    fittedMemory_.setMaxCost(kFittedMemoryKilobytes);
    // A folder that cannot be prepared is only logged, and construction goes on.
    if (std::string why; !PrivateFiles::ownSubfolder(folder_, &why)) {
        spdlog::warn("picture cache: cannot prepare {}: {}", folder_.string(), why);
    }
}

// Every running job is marked abandoned so its download stops early. Then the pool is waited for,
// so no job is still running when the object goes.
ImageDownloader::~ImageDownloader() {
    for (auto& [url, job] : running_) {
        job->abandoned = true;
    }
    pool_.waitForDone();
}

ImageDownloader* ImageDownloader::shared() { return sharedDownloader.data(); }

void ImageDownloader::setShared(ImageDownloader* downloader) { sharedDownloader = downloader; }

// The file name is the 32-character MD5 hex of the address's UTF-8 bytes, giving each address a
// fixed name made only of hex digits.
QString ImageDownloader::cacheFileName(const QString& url) {
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::filesystem::path ImageDownloader::cacheFile(const QString& url) const {
    return folder_ / cacheFileName(url).toStdString();
}

bool ImageDownloader::isLoadable(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

QImage ImageDownloader::fromMemory(const QString& url) {
    const QImage* image = memory_.object(url);
    return image ? *image : QImage();
}

// The mode property is cleared first, so a resize before the new picture arrives does not rescale
// the old one. A picture already in memory is shown at once; otherwise the placeholder shows until
// the load completes.
void ImageDownloader::setImage(QLabel* label, const QString& url, const QPixmap& placeholder, ContentMode mode) {
    label->setProperty(kLabelUrlProperty, url);
    label->setProperty(kLabelModeProperty, QVariant());
    if (const QImage image = fromMemory(url); !image.isNull()) {
        show(label, image, mode);
        return;
    }
    label->setPixmap(placeholder);
    load(url, label, [this, label, url, mode](const QImage& image, bool) {
        // Only the address the label asked for last; a reused row may have asked for another since.
        if (!image.isNull() && label->property(kLabelUrlProperty).toString() == url) {
            show(label, image, mode);
        }
    });
}

// With the address cleared, a pending completion for this label no longer matches and is ignored.
// With the mode cleared, resizes no longer rescale.
void ImageDownloader::setPlaceholder(QLabel* label, const QPixmap& placeholder) {
    label->setProperty(kLabelUrlProperty, QVariant());
    label->setProperty(kLabelModeProperty, QVariant());
    label->setPixmap(placeholder);
}

void ImageDownloader::show(QLabel* label, const QImage& image, ContentMode mode) {
    label->setPixmap(fitted(image, label, mode));
    if (mode != ContentMode::Original) {
        // A label not laid out yet (a page of a hidden carousel) has a size that will not last. The
        // label keeps only the address: a row of a long list holding its full-size picture would
        // keep every picture of the list alive, past the cache's limit.
        label->setProperty(kLabelModeProperty, static_cast<int>(mode));
        label->installEventFilter(this);
    }
}

// Only resize events of labels whose mode property is set cause a rescale; the event is always
// passed on.
bool ImageDownloader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        auto* label = qobject_cast<QLabel*>(watched);
        const QVariant mode = label ? label->property(kLabelModeProperty) : QVariant();
        if (mode.isValid()) {
            rescale(label, label->property(kLabelUrlProperty).toString(), static_cast<ContentMode>(mode.toInt()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void ImageDownloader::rescale(QLabel* label, const QString& url, ContentMode mode) {
    if (const QImage image = fromMemory(url); !image.isNull()) {
        label->setPixmap(fitted(image, label, mode));
        return;
    }
    // Gone from memory since it was shown: from the cache folder, or downloaded again.
    load(url, label, [this, label, url](const QImage& image, bool) {
        // The mode is read again here, because the label may have been given a placeholder or
        // another picture while this loaded.
        const QVariant mode = label->property(kLabelModeProperty);
        if (!image.isNull() && mode.isValid() && label->property(kLabelUrlProperty).toString() == url) {
            label->setPixmap(fitted(image, label, static_cast<ContentMode>(mode.toInt())));
        }
    });
}

// Every outcome reaches done later, from the event loop, on the receiver (or this object when
// none), never within load itself. A refused address, a recent failure or a picture in memory is
// answered by a zero-time single shot. Otherwise the caller becomes a waiter, and a job starts
// only when none runs for the address.
void ImageDownloader::load(const QString& url, QObject* receiver, Completion done, Progress progress) {
    QObject* context = receiver ? receiver : this;
    if (!isLoadable(url)) {
        spdlog::warn("picture: refused the address \"{}\": only http and https addresses are loaded",
                     urlForLog(url.left(64)));
        QTimer::singleShot(0, context, [done = std::move(done)] { done(QImage(), false); });
        return;
    }
    if (const QImage image = fromMemory(url); !image.isNull()) {
        QTimer::singleShot(0, context, [done = std::move(done), image] { done(image, true); });
        return;
    }
    if (failedLately(url)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(QImage(), false); });
        return;
    }
    // The receiver goes in twice: as the key that forget() compares, and as the receiver that is
    // tested before each call.
    waiters_[url].push_back(Waiter{context, context, std::move(done), std::move(progress)});
    // UniqueConnection keeps a single destroyed connection per receiver, however many loads it
    // asks for.
    connect(context, &QObject::destroyed, this, &ImageDownloader::forget, Qt::UniqueConnection);
    if (!running_.contains(url)) {
        start(url);
    }
}

bool ImageDownloader::failedLately(const QString& url) {
    const auto failure = failures_.find(url);
    if (failure == failures_.end()) {
        return false;
    }
    // A failure younger than kFailureMemory fails again at once; an older one is erased and the
    // address is tried anew.
    if (clock_.now() - failure->second < kFailureMemory) {
        return true;
    }
    failures_.erase(failure);
    return false;
}

void ImageDownloader::start(const QString& url) {
    auto job = std::make_shared<Job>(url);
    // The job enters running_ before the pool starts it, so a second load of the address only
    // joins the waiters.
    running_[url] = job;
    pool_.start([this, job] { run(job); });
}

// On a pool thread.
void ImageDownloader::run(const std::shared_ptr<Job>& job) {
    // Results go back to the main thread by a queued call. They are finished only while running_
    // still maps the address to this very job, so the result of an abandoned or replaced job is
    // dropped.
    const auto post = [this, job](QImage image, bool fromCache) {
        QMetaObject::invokeMethod(
            this, [this, job, image = std::move(image), fromCache] {
                if (auto it = running_.find(job->url); it != running_.end() && it->second == job) {
                    finish(job->url, image, fromCache);
                }
            },
            Qt::QueuedConnection);
    };
    const QString path = QString::fromStdString(cacheFile(job->url).string());
    // Only a regular file is read: a pipe at its name would hold the pool's thread for good.
    if (const auto cached = PrivateFiles::readOwnFile(cacheFile(job->url), std::size_t(kLargestPicture), nullptr)) {
        // A cache file that does not decode falls through to a download, whose bytes then replace
        // it.
        if (QImage image = decoded(QByteArray::fromStdString(*cached)); !image.isNull()) {
            post(std::move(image), true);
            return;
        }
        spdlog::info("picture cache: {} does not decode, downloading it again", path.toStdString());
    }

    HttpRequest request;
    request.method = "GET";
    request.url = job->url.toStdString();
    request.timeout = kTimeout;
    request.caFile = caFile_;
    request.maxBodyBytes = static_cast<std::size_t>(kLargestPicture);
    std::int64_t reported = -1;
    request.onProgress = [this, job, &reported](std::int64_t received, std::int64_t expected) {
        // Returning false ends the transfer: once the job is abandoned, or once more than
        // kLargestPicture bytes have arrived. Progress is posted only when the received count
        // changes.
        if (job->abandoned || received > kLargestPicture) {
            return false;
        }
        if (received != reported) {
            reported = received;
            QMetaObject::invokeMethod(
                this, [this, job, received, expected] { reportProgress(job->url, received, expected); },
                Qt::QueuedConnection);
        }
        return true;
    };
    const HttpResponse response = transport_.send(request);
    // An abandoned job posts nothing: its waiters are gone and running_ no longer holds it.
    if (job->abandoned) {
        return;
    }
    // Status 0 means no response came, so the transport's error is logged instead of a status
    // line. The null image posted here makes finish() record a failure.
    if (response.status < 200 || response.status > 299) {
        spdlog::warn("picture: {} failed: {}", urlForLog(job->url),
                     response.status == 0 ? response.error : response.statusLine);
        post(QImage(), false);
        return;
    }
    const QByteArray bytes = QByteArray::fromStdString(response.body);
    QImage image = decoded(bytes);
    if (image.isNull()) {
        spdlog::warn("picture: {} sent {} bytes that are no picture", urlForLog(job->url), bytes.size());
        post(QImage(), false);
        return;
    }
    // A cache write that fails is only logged; the decoded picture is still delivered.
    if (std::string why;
        !PrivateFiles::replaceFile(cacheFile(job->url), std::string_view(bytes.constData(), std::size_t(bytes.size())), &why)) {
        spdlog::warn("picture cache: {}", why);
    }
    post(std::move(image), false);
}

void ImageDownloader::reportProgress(const QString& url, std::int64_t received, std::int64_t expected) {
    const auto it = waiters_.find(url);
    if (it == waiters_.end()) {
        return;
    }
    // A progress call may load or destroy; work on a copy.
    const std::vector<Waiter> waiters = it->second;
    for (const Waiter& waiter : waiters) {
        // Waiters whose receiver is gone, and those with no progress callback, are skipped.
        if (waiter.receiver && waiter.progress) {
            waiter.progress(received, expected);
        }
    }
}

void ImageDownloader::finish(const QString& url, const QImage& image, bool fromCache) {
    // A decoded image goes into memory at its size in kilobytes, at least 1. A null one records
    // the failure time that failedLately() checks.
    running_.erase(url);
    if (!image.isNull()) {
        memory_.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    } else {
        failures_[url] = clock_.now();
    }
    const auto it = waiters_.find(url);
    if (it == waiters_.end()) {
        return;
    }
    // Taken out first: a completion may ask for the same address again (a retry after a failure).
    const std::vector<Waiter> waiters = std::move(it->second);
    waiters_.erase(it);
    for (const Waiter& waiter : waiters) {
        // Waiters whose receiver has been destroyed get no call.
        if (waiter.receiver) {
            waiter.done(image, fromCache);
        }
    }
}

// Runs when a receiver is destroyed. Across every address it drops that receiver's waiters and any
// whose receiver is already gone.
void ImageDownloader::forget(QObject* receiver) {
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        std::erase_if(it->second, [receiver](const Waiter& waiter) { return waiter.key == receiver || !waiter.receiver; });
        if (!it->second.empty()) {
            ++it;
            continue;
        }
        // Nobody waits for this address any more: stop its download. A later request starts anew.
        if (auto job = running_.find(it->first); job != running_.end()) {
            job->second->abandoned = true;
            running_.erase(job);
        }
        it = waiters_.erase(it);
    }
}

}  // namespace briarton
