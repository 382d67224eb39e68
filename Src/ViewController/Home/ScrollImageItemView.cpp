#include "ViewController/Home/ScrollImageItemView.h"

#include <QLabel>

#include "Foundation/DictionaryExtra.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Routing/ModuleLinkPerformer.h"

namespace briarton {

ScrollImageItemView::ScrollImageItemView(Dict advertisingEntity, QWidget* parent)
    : QWidget(parent), m_aDic(std::move(advertisingEntity)), m_imgvImageView(new QLabel(this)) {
    setObjectName("ScrollImageItemView");
    // The carousel's scroll view takes the mouse, so a drag over the page turns it; it passes taps on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imgvImageView->setObjectName("m_imgvImageView");
    m_imgvImageView->setScaledContents(true);
    showPicture(m_imgvImageView, textForKey(m_aDic, "smallPicUrl"), "home_top.png");
    resize(320, 137);
}

void ScrollImageItemView::resizeEvent(QResizeEvent*) { m_imgvImageView->setGeometry(rect()); }

void ScrollImageItemView::onbtnActionClicked() {
    if (performer_) {
        performer_->perform(DispatchVariant::Ad, m_aDic, this);
    }
}

}  // namespace briarton
