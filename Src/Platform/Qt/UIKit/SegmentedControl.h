#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace briarton::uikit {

// Segments side by side, one of them selected, outlined and filled in the tint colour.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    SegmentedControl(const QStringList& items, int segmentWidth, QWidget* parent = nullptr);

    int selectedSegmentIndex() const;
    void setSelectedSegmentIndex(int index);
    void setTintColor(const QColor& colour);

signals:
    void valueChanged(int index);

private:
    QButtonGroup* group_;
};

}  // namespace briarton::uikit
