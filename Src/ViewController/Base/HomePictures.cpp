/*
 * Shows a picture in a label through the shared image downloader, with a named placeholder
 * standing in until the picture arrives or when the address cannot be used; an escaped address is
 * decoded first and then takes the same path.
 */
#include "ViewController/Base/HomePictures.h"

#include <QLabel>

#include "Foundation/SystemUtils.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/ImageAssets.h"

namespace briarton {

QString decodedPictureUrl(const std::optional<std::string>& escapedUrl) {
    if (!escapedUrl) {
        return {};
    }
    // A failed decoding gives the empty text, which the display path treats as no address.
    const auto decoded = SystemUtils::decodeFromPercentEscapeString(*escapedUrl);
    return decoded ? QString::fromStdString(*decoded) : QString();
}

void showDecodedPicture(QLabel* label, const QString& url, const char* placeholder) {
    const QPixmap placeholderImage = uikit::imageNamed(QString::fromLatin1(placeholder));
    auto* downloader = ImageDownloader::shared();
    // With no shared downloader the placeholder also stays.
    if (downloader && ImageDownloader::isLoadable(url)) {
        downloader->setImage(label, url, placeholderImage, ImageDownloader::ContentMode::ScaleAspectFill);
    } else {
        // The label may show a picture of another address, to be fetched again when resized.
        ImageDownloader::setPlaceholder(label, placeholderImage);
    }
}

void showPicture(QLabel* label, const std::optional<std::string>& escapedUrl, const char* placeholder) {
    showDecodedPicture(label, decodedPictureUrl(escapedUrl), placeholder);
}

}  // namespace briarton
