#pragma once

#include <QWidget>

#include "Foundation/Dict.h"

class QLabel;

namespace briarton {

class ModuleLinkPerformer;

// One ad page of a carousel: the ad's picture over the whole page (placeholder "home_top.png"
// until it arrives). A tap runs the ad variant of the dispatch on the ad.
class ScrollImageItemView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollImageItemView(Dict advertisingEntity, QWidget* parent = nullptr);

    const Dict& advertisingEntity() const { return m_aDic; }
    void setPerformer(ModuleLinkPerformer* performer) { performer_ = performer; }
    void onbtnActionClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Dict m_aDic;
    QLabel* m_imgvImageView;
    ModuleLinkPerformer* performer_ = nullptr;
};

}  // namespace briarton
