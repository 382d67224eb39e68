#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace briarton::uikit {

// What a screen shows in the navigation bar while it is on top: a title (or a title view in its
// place) and custom views on the left and the right. The item owns the views it is given and
// deletes a view that is replaced.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);

    QWidget* titleView() const { return titleView_; }
    void setTitleView(QWidget* view);
    QWidget* leftView() const { return leftView_; }
    void setLeftView(QWidget* view);
    QWidget* rightView() const { return rightView_; }
    void setRightView(QWidget* view);

signals:
    void changed();

private:
    void replace(QPointer<QWidget>& slot, QWidget* view);

    QString title_;
    QPointer<QWidget> titleView_;
    QPointer<QWidget> leftView_;
    QPointer<QWidget> rightView_;
};

}  // namespace briarton::uikit
