#include "Platform/Qt/UIKit/BottomSheet.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton::uikit {

namespace {

constexpr const char* kSheetProperty = "bottomSheet";

// The dimmed layer of one presented panel. It watches the owner and goes with it.
class SheetLayer : public OverlayBackdrop {
public:
    SheetLayer(QWidget* host, QWidget* panel, QWidget* owner)
        : OverlayBackdrop(host, QColor(0, 0, 0, 60)), panel_(panel), owner_(owner) {
        setObjectName(QStringLiteral("bottomSheet"));
        owner->installEventFilter(this);
        // Destroyed: the panel was the owner's and goes with it.
        connect(owner, &QObject::destroyed, this, [this] {
            if (panel_) {
                delete panel_.data();
            }
            deleteLater();
            hide();
        });
        panel->setParent(this);
        panel->setProperty(kSheetProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        pinBottom(panel, 0);
        panel->show();
    }

    void close() {
        // The panel hides first: the focus of its buttons must not move on to a field of the form.
        giveBackFocus();
        if (panel_) {
            panel_->setProperty(kSheetProperty, QVariant());
            panel_->hide();
            if (owner_) {
                panel_->setParent(owner_);
            }
        }
        if (owner_) {
            owner_->removeEventFilter(this);
        }
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ && event->type() == QEvent::Hide) {
            close();
        }
        return OverlayBackdrop::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> panel_;
    QPointer<QWidget> owner_;
};

SheetLayer* layerOf(const QWidget* panel) {
    return panel ? dynamic_cast<SheetLayer*>(panel->property(kSheetProperty).value<QObject*>()) : nullptr;
}

}  // namespace

namespace BottomSheet {

void present(QWidget* panel, QWidget* owner) {
    if (!panel || !owner || isPresented(panel)) {
        return;
    }
    Window* window = Window::windowOf(owner);
    QWidget* host = window ? static_cast<QWidget*>(window) : owner;
    auto* layer = new SheetLayer(host, panel, owner);
    if (window) {
        window->addOverlay(layer);
    } else {
        layer->showCovering(host);
    }
    // The keys go to the panel the resident just asked for (its wheels, through its focus proxy), not
    // to the layer, where they would do nothing until a Tab.
    panel->setFocus(Qt::OtherFocusReason);
}

void dismiss(QWidget* panel) {
    if (SheetLayer* layer = layerOf(panel)) {
        layer->close();
    }
}

bool isPresented(const QWidget* panel) { return layerOf(panel) != nullptr; }

}  // namespace BottomSheet

}  // namespace briarton::uikit
