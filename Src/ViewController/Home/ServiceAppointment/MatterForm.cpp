/*
 * Keeps a form's photos in workArray_ and turns them into picture dicts for submission. It also
 * reads the submit reply into an outcome for the alert. addPhoto and removePhoto edit the list in
 * order, and fileIds converts all of it at submit time.
 */
#include "ViewController/Home/ServiceAppointment/MatterForm.h"

#include <QPainter>

#include "Business/Image/Picture.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

// Null images are refused, and so is any photo once canAddPhoto says no; false tells the caller
// nothing was added.
bool MatterForm::addPhoto(const QImage& photo) {
    if (!canAddPhoto() || photo.isNull()) {
        return false;
    }
    workArray_.push_back(photo);
    return true;
}

// An index out of range is ignored without error.
void MatterForm::removePhoto(int index) {
    if (index >= 0 && index < int(workArray_.size())) {
        workArray_.erase(workArray_.begin() + index);
    }
}

// No photos gives nullopt, not an empty array.
std::optional<Dict> MatterForm::fileIds() const {
    if (workArray_.empty()) {
        return std::nullopt;
    }
    Dict pictures = Dict::array();
    for (const QImage& photo : workArray_) {
        pictures.push_back(pictureOf(photo));
    }
    return pictures;
}

MatterForm::ReplyOutcome MatterForm::onSubmitReply(const Dict& reply) {
    // created is read from the reply's "createResult".
    ReplyOutcome outcome{replySucceeded(reply, "createResult"), resultText(reply)};
    // A reply without a text of its own still says what happened.
    if (outcome.alert.isEmpty()) {
        outcome.alert = outcome.created ? QStringLiteral("提交成功") : QStringLiteral("提交失败，请重试");
    }
    return outcome;
}

Dict MatterForm::pictureOf(const QImage& photo) {
    // Only the pixels travel: whatever the file carried besides (the camera's place and time, its
    // orientation tag) stays on the phone.
    QImage flat(photo.size(), QImage::Format_RGB888);
    // Drawing onto a white RGB888 image flattens any transparency to white and leaves 3 bytes per
    // pixel.
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, photo);
    }
    Picture picture;
    picture.width = flat.width();
    picture.height = flat.height();
    // Rows are copied one at a time because QImage pads each scan line to 4 bytes. A width of 5
    // uses 15 bytes of a 16-byte line.
    const std::size_t stride = std::size_t(flat.width()) * 3;
    picture.rgb.resize(stride * std::size_t(flat.height()));
    for (int y = 0; y < flat.height(); ++y) {
        const uchar* line = flat.constScanLine(y);
        std::copy(line, line + stride, picture.rgb.begin() + std::ptrdiff_t(stride * std::size_t(y)));
    }
    return picture.toDict();
}

}  // namespace briarton
