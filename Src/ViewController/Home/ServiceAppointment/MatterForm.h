#pragma once

#include <optional>
#include <vector>

#include <QImage>
#include <QString>

#include "Foundation/Dict.h"

namespace briarton {

// What the repair-report and complaint forms share without their widgets: the photos picked (at
// most three, in the order picked), the description with its placeholder, and what a submission's
// reply does to the form.
class MatterForm {
public:
    static constexpr int kMaxPhotos = 3;
    static constexpr const char* kPlaceholder = "详细描述下吧";

    // The photos in the order picked. A photo beyond the third is refused (false).
    const std::vector<QImage>& photos() const { return workArray_; }
    bool addPhoto(const QImage& photo);
    void removePhoto(int index);
    bool canAddPhoto() const { return int(workArray_.size()) < kMaxPhotos; }

    // The text of the description view as it stands, the placeholder included.
    const QString& description() const { return description_; }
    void setDescription(const QString& text) { description_ = text; }
    // The description check: fails on the placeholder and on nothing at all; blanks pass.
    bool hasDescription() const { return !description_.isEmpty() && description_ != QString::fromUtf8(kPlaceholder); }

    // The photos as the business layer takes them (a list of pictures), none when there is none.
    std::optional<Dict> fileIds() const;

    // A submission's reply: whether the form goes back to its list (the server created the matter),
    // and the text the alert shows in every case: the reply's, or, when it has none, one that says
    // what happened.
    struct ReplyOutcome {
        bool created = false;
        QString alert;
    };
    static ReplyOutcome onSubmitReply(const Dict& reply);

    // The photo as the business layer's picture: RGB pixels, with what was transparent on white.
    static Dict pictureOf(const QImage& photo);

private:
    std::vector<QImage> workArray_;
    QString description_ = QString::fromUtf8(kPlaceholder);
};

}  // namespace briarton
