#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace briarton::uikit {

// A view whose children keep their places as its width changes: each is placed by a frame worked
// out from the view's width, when it is placed and again whenever the width changes. A form's rows
// and bands built this way follow any width of their table without being built again, so the field
// being typed in keeps its focus and its cursor. It gives up what a frame cannot say: a child that
// lays out content of its own hears the new width through whenWidthChanges.
class WidthFollowingView : public QWidget {
public:
    using Frame = std::function<QRect(int width)>;

    // Built at that width, which its frames are first worked out from.
    explicit WidthFollowingView(int width, QWidget* parent = nullptr);

    // Places the child by the frame, now and after each change of the width.
    template <class Child>
    Child* place(Child* child, Frame frame) {
        child->setGeometry(frame(width()));
        placed_.emplace_back(child, std::move(frame));
        return child;
    }
    // Called with the new width after the children have been placed again.
    void whenWidthChanges(std::function<void(int width)> changed) { changed_.push_back(std::move(changed)); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::pair<QPointer<QWidget>, Frame>> placed_;
    std::vector<std::function<void(int)>> changed_;
    int placedWidth_;
};

}  // namespace briarton::uikit
