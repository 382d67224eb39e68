#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "Platform/Qt/UIKit/WeakDelegate.h"

class QLabel;
class QTimer;

namespace briarton {

namespace uikit {
class ImageButton;
}

class SquaredMenuItemView;

// What an item reports; every call is optional.
class SquaredMenuItemViewDelegate {
public:
    virtual ~SquaredMenuItemViewDelegate() = default;
    virtual void onSquaredMenuItemViewClicked(SquaredMenuItemView* item) {}
    virtual void onSquaredMenuItemViewLongPress(SquaredMenuItemView* item) {}
    virtual void onSquaredMenuItemViewDelete(SquaredMenuItemView* item) {}
};

// One item of the squared menu grid: an icon over a title, with a badge, a red point and a delete
// button that start hidden. Touching down shows the selected icon and background (where given);
// lifting inside reports a click, holding reports a long press (and no click), the delete button
// reports a delete.
//
// The badge and the red point stick out above the item (up to 9 points), as on the phone, so the
// widget reaches that far above its frame; frame() is the item's own rectangle in its parent.
class SquaredMenuItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopOverhang = 9;
    static constexpr int kLongPressMs = 500;

    // Icon at the top (circular), title below it in "0x535353".
    static SquaredMenuItemView* initWithIconImage(const QPixmap& icon, const QString& title, int tag,
                                                  QWidget* parent = nullptr);
    // As above, title in "0x333333".
    static SquaredMenuItemView* initForCircleWithIconImage(const QPixmap& icon, const QString& title, int tag,
                                                           QWidget* parent = nullptr);
    // As the first, with a hidden delete button at the upper right; long presses are reported.
    static SquaredMenuItemView* initForDeleteWithIconImage(const QPixmap& icon, const QString& title, int tag,
                                                           QWidget* parent = nullptr);
    // A square icon, title in grey 112, and a hidden red point; long presses are reported.
    static SquaredMenuItemView* initForRedPointWithIconImage(const QPixmap& icon, const QString& title, int tag,
                                                             QWidget* parent = nullptr);
    // Sized by the background; the icon centred above a 12-point title in the given colour.
    static SquaredMenuItemView* initWithIconImage(const QPixmap& icon, const QPixmap& selectedIcon,
                                                  const QPixmap& background, const QPixmap& selectedBackground,
                                                  const QColor& titleColor, const QString& title, int tag,
                                                  QWidget* parent = nullptr);
    // As the previous, with a hidden red point.
    static SquaredMenuItemView* initForRedPointWithIconImage(const QPixmap& icon, const QPixmap& selectedIcon,
                                                             const QPixmap& background,
                                                             const QPixmap& selectedBackground,
                                                             const QColor& titleColor, const QString& title,
                                                             int tag, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    QRect frame() const { return geometry().adjusted(0, kTopOverhang, 0, 0); }
    void setFrame(const QRect& frame);

    SquaredMenuItemViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(SquaredMenuItemViewDelegate* delegate) { delegate_ = delegate; }

    QPixmap iconImage() const { return icon_; }
    void setIconImage(const QPixmap& icon);
    void showRedPoint();
    void hideRedPoint();
    void showDeleteButton();
    void hideDeleteButton();
    // A text other than "" and "0" shows the badge with it; anything else hides it.
    void setBadgeValue(const QString& value);
    QString badgeValue() const { return badgeValue_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Kind { Plain, Circle, Delete, RedPoint, Backed, BackedRedPoint };

    SquaredMenuItemView(Kind kind, const QPixmap& icon, const QString& title, int tag, QWidget* parent);
    static SquaredMenuItemView* iconItem(Kind kind, const QPixmap& icon, const QString& title, int tag,
                                         const QColor& titleColor, QWidget* parent);
    static SquaredMenuItemView* backedItem(Kind kind, const QPixmap& icon, const QPixmap& selectedIcon,
                                           const QPixmap& background, const QPixmap& selectedBackground,
                                           const QColor& titleColor, const QString& title, int tag, QWidget* parent);
    void layoutParts();
    void onbtnActionTouchDown();
    void onbtnActionTouchUp(bool inside);
    void handleGesture();
    void onBtnDelItemClicked();
    bool isBacked() const { return kind_ == Kind::Backed || kind_ == Kind::BackedRedPoint; }
    QRect iconRect() const;

    const Kind kind_;
    const int tag_;
    QPixmap icon_;
    QPixmap selectedIcon_;
    QPixmap background_;
    QPixmap selectedBackground_;
    bool showingSelected_ = false;
    bool longPressed_ = false;
    QString badgeValue_;
    uikit::WeakDelegate<SquaredMenuItemViewDelegate> delegate_;

    QLabel* titleLabel_ = nullptr;
    QWidget* badge_ = nullptr;
    QLabel* badgeLabel_ = nullptr;
    uikit::ImageButton* actionButton_ = nullptr;
    uikit::ImageButton* deleteButton_ = nullptr;
    QLabel* redPoint_ = nullptr;
    QTimer* longPress_ = nullptr;
};

}  // namespace briarton
