#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include "Door/device/Clock.h"

class QLabel;

namespace briarton {

class HttpTransport;

// The app's one picture downloader and picture cache, shared by every screen that shows a picture
// from the server.
//
// How a screen shows a picture in a label:
//
//     ImageDownloader::shared()->setImage(ui.photo, QString::fromStdString(record.picUrl),
//                                         uikit::imageNamed("default_pic.png"),
//                                         ImageDownloader::ContentMode::ScaleAspectFill);
//
// The label shows the placeholder at once (or the picture itself when it is already in memory)
// and the picture when it arrives, as it is or scaled to the label's size (whole, or filling the
// label and cut to it; centre the label's alignment for these), and scaled again whenever the
// label's size changes, since a label may be laid out only after its picture came (a page of a
// carousel not yet shown). A label asked again for another address (a reused row) shows
// only the picture it asked for last, and a label deleted meanwhile is never touched. For anything
// other than a label, load() calls back with the picture, with a receiver whose death cancels the
// delivery (and, when nobody else waits for that address, the download itself):
//
//     ImageDownloader::shared()->load(url, this, [this](const QImage& image, bool fromCache) {...});
//
// The cache: the folder "ImageCache" in the caches folder, one file per picture named by the 32
// lower-case hexadecimal digits of the MD5 of the address's UTF-8 text, holding the bytes as
// downloaded. Pictures are read, downloaded and decoded on the downloader's own threads (at most
// three at once) over the project's HTTP client; callbacks run on the main thread only.
//  - A picture in memory or in the cache folder is delivered without any request.
//  - Several requests of one address while it downloads cause one download; each is answered.
//  - Only a 2xx reply whose bytes decode as a picture is delivered and cached, and the file is
//    written whole under a temporary name and then renamed, so a crash never leaves half a file.
//  - A failure delivers a null image and is remembered for kFailureMemory: requests of that address
//    meanwhile (every redraw of a row that shows it) are answered with a null image at once, without
//    a download; the first request after it tries again.
//  - Only http and https addresses are loaded; any other (file:, qrc:, data:...) is refused with
//    a log line and answered with a null image.
// Files are never expired; the cache grows until the user clears the caches folder.
class ImageDownloader : public QObject {
    Q_OBJECT
public:
    // On the main thread; a null image when the picture could not be had.
    using Completion = std::function<void(const QImage& image, bool fromCache)>;
    // On the main thread; expected is -1 when the server announced no length.
    using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;

    enum class ContentMode { Original, ScaleAspectFit, ScaleAspectFill };

    static constexpr const char* kCacheFolderName = "ImageCache";
    static constexpr std::chrono::milliseconds kTimeout{30'000};
    // A larger reply is abandoned: no picture of a screen comes near it.
    static constexpr std::int64_t kLargestPicture = 32 * 1024 * 1024;
    static constexpr std::chrono::seconds kFailureMemory{60};

    // cachesFolder is the user's caches folder; the pictures go to its "ImageCache". The transport
    // (and the clock, which tells how long a failure is remembered; none: the system's) must outlive
    // the downloader.
    ImageDownloader(const std::filesystem::path& cachesFolder, HttpTransport& transport,
                    std::optional<std::filesystem::path> caFile = std::nullopt, const Clock* clock = nullptr,
                    QObject* parent = nullptr);
    // Abandons the running downloads and waits for their threads.
    ~ImageDownloader() override;

    // The downloader the app installed at start-up; none before (screens then show placeholders).
    static ImageDownloader* shared();
    // Installs the shared downloader; it is uninstalled when destroyed.
    static void setShared(ImageDownloader* downloader);

    // The placeholder now, the picture when it comes (see above).
    void setImage(QLabel* label, const QString& url, const QPixmap& placeholder = QPixmap(),
                  ContentMode mode = ContentMode::Original);
    // Shows the pixmap as it is in a label that may have been asked for an address before: the label
    // forgets that address, so neither its picture still on the way nor a rescale when the label's
    // size changes replaces the pixmap. Needs no downloader.
    static void setPlaceholder(QLabel* label, const QPixmap& placeholder);
    // Calls done exactly once, later, on the main thread, unless the receiver dies first.
    void load(const QString& url, QObject* receiver, Completion done, Progress progress = {});

    // Lets the next request of the address try again at once, for a retry the user asked for (a
    // page of the photo viewer brought back), unlike the redraws a remembered failure spares.
    void forgetFailure(const QString& url) { failures_.erase(url); }

    // The file that holds the picture of the address (it may not exist).
    std::filesystem::path cacheFile(const QString& url) const;
    static QString cacheFileName(const QString& url);
    static bool isLoadable(const QString& url);

    // Scales a label's picture again to the label's new size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Waiter {
        QObject* key;  // compared only: the receiver, also while it is being destroyed
        QPointer<QObject> receiver;
        Completion done;
        Progress progress;
    };
    struct Job;

    void show(QLabel* label, const QImage& image, ContentMode mode);
    // The picture as the label shows it, scaled once for each size: a screen built again (another
    // community, a new login) shows the same pictures at the same sizes, and smooth scaling on the
    // main thread costs more than the rest of the screen.
    QPixmap fitted(const QImage& image, const QLabel* label, ContentMode mode);
    // Shows the label's picture again at its new size.
    void rescale(QLabel* label, const QString& url, ContentMode mode);
    void start(const QString& url);
    void run(const std::shared_ptr<Job>& job);
    void reportProgress(const QString& url, std::int64_t received, std::int64_t expected);
    void finish(const QString& url, const QImage& image, bool fromCache);
    void forget(QObject* receiver);
    QImage fromMemory(const QString& url);
    bool failedLately(const QString& url);

    const std::filesystem::path folder_;
    HttpTransport& transport_;
    const std::optional<std::filesystem::path> caFile_;
    QThreadPool pool_;
    // Main thread only.
    std::map<QString, std::shared_ptr<Job>> running_;
    std::map<QString, std::vector<Waiter>> waiters_;
    QCache<QString, QImage> memory_;
    // By the picture, its target size and the content mode.
    QCache<QString, QPixmap> fittedMemory_;
    const Clock& clock_;
    // When each address last failed, while that is remembered.
    std::map<QString, Date> failures_;
};

}  // namespace briarton
