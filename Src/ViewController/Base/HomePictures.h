#pragma once

#include <optional>
#include <string>

#include <QString>

class QLabel;

namespace briarton {

// A picture shown in the label: the named placeholder at once, the picture when the downloader
// brings it. An empty address, or one that is not http or https, keeps the placeholder.
void showDecodedPicture(QLabel* label, const QString& url, const char* placeholder);
// The same for the percent-escaped address the configuration gives; one that does not decode keeps
// the placeholder.
void showPicture(QLabel* label, const std::optional<std::string>& escapedUrl, const char* placeholder);

// The decoded address, or the empty text when there is none or it does not decode.
QString decodedPictureUrl(const std::optional<std::string>& escapedUrl);

}  // namespace briarton
