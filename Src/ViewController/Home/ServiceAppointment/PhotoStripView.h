#pragma once

#include <vector>

#include <QImage>
#include <QWidget>

namespace briarton {

// The row of picked photos of a form: each photo S × S (S a quarter of the screen width less 60)
// with a delete button on its top right corner, and after them the add button while another photo
// may be added. Photos stand S + 10 apart, so that at any window width neither the next photo nor
// the add button covers a delete button.
class PhotoStripView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTag = 1051;
    // The photos stand this far below the strip's top, room for the delete buttons that reach
    // above them: place the strip this much higher than its photos.
    static constexpr int kInset = 8;

    explicit PhotoStripView(QWidget* parent = nullptr);

    static int photoSize(int screenWidth) { return (screenWidth - 60) / 4; }
    static int stepOf(int screenWidth) { return photoSize(screenWidth) + 10; }

    // Lays the strip out anew for the screen width.
    void setPhotos(const std::vector<QImage>& photos, bool canAdd, int screenWidth);

signals:
    void addClicked();
    void deleteClicked(int index);
};

}  // namespace briarton
