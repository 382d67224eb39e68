#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QPlainTextEdit>
#include <QPointer>

#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Home/ServiceAppointment/MatterForm.h"

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace briarton {

class PhotoIntake;
class PhotoStripView;

// The description of a repair report or complaint: the placeholder "详细描述下吧" until something
// is typed, cleared when editing begins and back when editing ends on an empty text. Return ends
// editing and is not typed.
class DescriptionTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DescriptionTextView(QWidget* parent = nullptr);

signals:
    void editingEnded();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void clearPlaceholder();
};

// What the repair-report and complaint forms share on the screen: the table of rows with its
// bands and lines, the photo strip and how photos are taken, the description, the reporter's
// read-only name and phone, the "确认提交" footer, the waiting overlay while a submission runs, and
// the reply: back to the list when the server filed the matter, and its text in an alert either way.
// A refused or failed submission keeps everything the user typed and chose.
//
// A form gives its rows in order, its checks and its request.
class MatterFormViewController : public BaseViewController {
    Q_OBJECT
public:
    ~MatterFormViewController() override;

    QScrollArea* tableView() const { return tableView_; }
    DescriptionTextView* descTv() const { return descTv_; }
    QLineEdit* nameTf() const { return nameTf_; }
    QLineEdit* telTf() const { return telTf_; }
    QLineEdit* addressTf() const { return addressTf_; }
    PhotoStripView* photoStrip() const { return photoStrip_; }
    PhotoIntake* photoIntake() const { return photoIntake_; }
    QPushButton* submitButton() const { return submitButton_; }

    // "确认提交".
    void submit();
    // The photo as if picked; the table shows it.
    void addPhoto(const QImage& photo);
    void deletePhoto(int index);

protected:
    MatterFormViewController(MatterForm& form, const Announcement& submitReply);

    // One row of the form's table: its height, what it holds at the width, and what a tap on it does
    // (none: the row takes no tap of its own).
    struct FormRow {
        const char* name;
        int height;
        std::function<void(QWidget* row, int width)> fill;
        std::function<void()> tapped;
    };
    virtual std::vector<FormRow> rows(int width) = 0;
    virtual std::optional<QString> validate() const = 0;
    virtual void send(BusinessManager& managers) = 0;
    // The footer button's image while pressed.
    virtual QString pressedButtonImage() const { return QStringLiteral("Login_button_down.svg"); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

    // Builds the rows anew, keeping the kept views (texts, labels) and what they show.
    void reloadData();
    // Pushes a picker over the form, the tab bar hidden.
    void push(uikit::ViewController* screen);
    // Ends the editing of the description: what is typed counts from here.
    void endEditing();
    // A label kept across reloads (made once, grey, system font 12), put into the row with the text.
    uikit::Label* placeLabel(QWidget* row, const char* name, const QString& text, const QRect& frame);
    // The current user id, the reporter's phone.
    static std::optional<std::string> currentUserId();

    // The rows both forms have.
    FormRow photoRow();
    FormRow descriptionRow();
    FormRow nameRow();
    FormRow telRow();
    // The account's address, read-only, for a form that shows it.
    FormRow addressRow();
    // Shows the account's stored address again, in the address row.
    void showAccountAddress();
    // A choice row's arrow or marker, and its lines and bands.
    static void addBand(QWidget* row, int y, int width);
    static void addLine(QWidget* row, int y, int width);

private:
    void onSubmitReply(const Notification& notification);
    void placeKept(QWidget* kept, QWidget* row, const QRect& frame);

    MatterForm& form_;
    const Announcement& submitReply_;
    QScrollArea* tableView_ = nullptr;
    DescriptionTextView* descTv_ = nullptr;
    QLineEdit* nameTf_ = nullptr;
    QLineEdit* telTf_ = nullptr;
    QLineEdit* addressTf_ = nullptr;
    PhotoStripView* photoStrip_ = nullptr;
    PhotoIntake* photoIntake_ = nullptr;
    QPushButton* submitButton_ = nullptr;
    std::vector<QPointer<QWidget>> kept_;
};

}  // namespace briarton
