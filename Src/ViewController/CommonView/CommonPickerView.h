#pragma once

#include <QList>
#include <QStringList>

#include "Platform/Qt/UIKit/WeakDelegate.h"
#include "ViewController/CommonView/PickerToolbar.h"

class QListView;
class QStandardItemModel;

namespace briarton {

class CommonPickerView;

// Told of the panel's two buttons; a method left as it is gets nothing.
class CommonPickerViewDelegate {
public:
    virtual ~CommonPickerViewDelegate() = default;
    virtual void didCancelClicked(CommonPickerView* view) {}
    virtual void didDoneClicked(CommonPickerView* view) {}
};

// A panel with "取消" and "确认" over a one-column list of texts, which a form shows at the bottom
// of the window (through uikit::BottomSheet) to ask for one of a few choices. The delegate reads
// selectedValue() or selectString() and hides it.
class CommonPickerView : public PickerPanel {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kColumnWidth = 200;

    explicit CommonPickerView(QWidget* parent = nullptr);

    // Loads the rows and selects one; an index outside the list selects the first row.
    void configContentArray(const QStringList& contentArray, int selectRow);
    void configContentArray(const QStringList& contentArray, int selectRow, int commonPickerViewStyle);

    const QStringList& contentArray() const { return contentArray_; }
    int selectedValue() const { return selectedValue_; }
    // The chosen row's text; empty while there are no rows.
    QString selectString() const;
    int commonPickerViewStyle() const { return commonPickerViewStyle_; }
    // Room for custom row views; rows always show as plain titles.
    const QList<QWidget*>& viewArray() const { return viewArray_; }

    QListView* pickerView() const { return pickerView_; }

    CommonPickerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CommonPickerViewDelegate* delegate) { delegate_ = delegate; }

    void btnCancelClick() override;
    void btnOKClick() override;

private:
    void customGenderViews() {}

    QStringList contentArray_;
    int selectedValue_ = 0;
    int commonPickerViewStyle_ = 0;
    QList<QWidget*> viewArray_;
    QListView* pickerView_;
    QStandardItemModel* model_;
    uikit::WeakDelegate<CommonPickerViewDelegate> delegate_;
};

}  // namespace briarton
