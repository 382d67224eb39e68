// Every screen where a resident types, with the window resized while they type: the text typed
// before and after the resize is all there, the box keeps the focus and the cursor stays where it
// was, however the screen lays itself out again (moving its views, or building its form anew).
#include <functional>
#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "ViewController/Account/AreaSearchViewController.h"
#include "ViewController/Account/ForgetPasswordViewController.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Account/ModifyInformationViewController.h"
#include "ViewController/Account/ModifyPasswordViewController.h"
#include "ViewController/Account/ModifyTelViewController.h"
#include "ViewController/Account/NewRelevanceHouseViewController.h"
#include "ViewController/Account/RegiterForSecondViewController.h"
#include "ViewController/Account/RegiterForThridViewController.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Account/SuggestionViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

// One row of the parameterised suite. kTypingScreens fills these fields by position, so its rows
// give name, maker, ready, reach and box in that order. The last three fields default to nothing,
// and then the run checks no request.
struct TypingCase {
    const char* name;
    std::function<BaseViewController*()> make;
    // What the screen waits for before the resident can type (nothing: nothing).
    std::function<bool(BaseViewController&)> ready;
    // What the resident does first to reach the box (nothing: nothing).
    std::function<void(BaseViewController&)> reach;
    // The object name of the box typed in.
    const char* box;
    // The server action and field that carry the typed text once the form is sent (none: the test
    // sends nothing), and how the form is sent.
    const char* sentPath = nullptr;
    const char* sentField = nullptr;
    std::function<void(BaseViewController&)> send{};
};

// Google Test prints a parameter through this when naming or reporting a case, so a failure shows
// the row's name instead of the struct's raw bytes.
void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }

template <class Screen>
Screen& asScreen(BaseViewController& screen) {
    // The cast yields null when the screen is not a Screen. Each caller passes the screen its own
    // row's maker built, so the type matches.
    return *qobject_cast<Screen*>(&screen);
}

// The binding form with a room picked and the owner's family ticked, on the way numbered (2: the
// note for the staff's review, 3: the owner's invitation); way 1, the owner's phone, shows first.
void reachBindingWay(BaseViewController& screen, int way) {
    // The room choice goes straight to the form's didSelectedForCommunity, as a picker would hand
    // it. Ticking the owner's family comes next.
    auto& form = asScreen<UserAuthenticationViewController>(screen);
    form.didSelectedForCommunity({QStringLiteral("1栋"), QStringLiteral("3栋1单元302"), QStringLiteral("H006")});
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("identity2")), Qt::LeftButton);
    // Way 1 needs no click because it shows first; ways 2 and 3 click wayButton2 or wayButton3.
    if (way > 1) {
        QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("wayButton%1").arg(way)), Qt::LeftButton);
    }
}

// The reach step clicks a way button, so the form counts as ready only once its model offers all
// three ways.
bool bindingReady(BaseViewController& screen) {
    return asScreen<UserAuthenticationViewController>(screen).model().wayCount() == 3;
}

bool visitorReady(BaseViewController& screen) {
    // The visitor form can be null until the screen has loaded it, so the pointer is checked
    // before its house.
    const auto& form = asScreen<VisitorRootViewController>(screen).form();
    return form && form->houseDic().has_value();
}

template <class Search>
BaseViewController* areaSearch() {
    auto* search = new Search;
    search->setCommunityInfo({{"id", kDemoCommunity}});
    return search;
}

// Only the BindingNote row sets sentPath, sentField and send, so it is the one row that also
// checks the server received the typed text. Each name becomes a test name through the
// instantiation below, so names must stay unique and use only letters, digits or underscores.
const TypingCase kTypingScreens[] = {
    {"Login", [] { return new LoginRootViewController; }, nullptr, nullptr, "nameField"},
    {"Registration", [] { return new RegiterViewController; }, nullptr, nullptr, "telField"},
    {"StepRegistrationOwnersNumber", [] { return new RegiterForSecondViewController; }, nullptr, nullptr,
     "accountField"},
    {"StepRegistrationNickName",
     [] {
         auto* third = new RegiterForThridViewController;
         // The verify info is set before the screen is opened, so its first layout already has it.
         third->setVerifyInfo({{"identityType", "3"}, {"token", "T1"}, {"tel", ""}});
         return third;
     },
     nullptr, nullptr, "nickNameField"},
    {"PasswordReset", [] { return new ForgetPasswordViewController; }, nullptr, nullptr, "codeField"},
    {"PasswordChange", [] { return new ModifyPasswordViewController; }, nullptr, nullptr, "newPwdField"},
    {"NewNumber", [] { return new ModifyTelViewController; }, nullptr, nullptr, "newTelField"},
    {"PersonalInformation",
     [] {
         auto* edit = new ModifyInformationViewController;
         // The submitValue and hint decide what the edit screen asks for; they are set before it
         // opens.
         edit->setDicInfo({{"submitValue", "nickName"}, {"hintValue", "请输入昵称"}});
         return edit;
     },
     nullptr, nullptr, "textField"},
    {"HouseAccount",
     [] {
         auto* add = new NewRelevanceHouseViewController;
         // The house id is given before the screen opens.
         add->setHouseId(QStringLiteral("H001"));
         return add;
     },
     nullptr, nullptr, "phoneField"},
    {"Feedback", [] { return new SuggestionViewController; }, nullptr, nullptr, "textView"},
    {"CommunitySearch", [] { return new SelectCommunityAreaViewController; }, nullptr, nullptr, "searchField"},
    {"BuildingSearch", areaSearch<SelectBuildingAreaViewController>,
     [](BaseViewController& s) { return !asScreen<AreaSearchViewController>(s).resultList().empty(); }, nullptr,
     "searchField"},
    {"RentalPublish", [] { return new HouseRentalNewViewController; },
     [](BaseViewController& s) { return asScreen<HouseRentalNewViewController>(s).form().facilities().size() == 8; }, nullptr,
     "contactField"},
    {"Appraisal",
     [] {
         auto* appraisal = new AppraiseViewController;
         // The entity is pushed before the screen opens; the row's ready check then waits for four
         // rows.
         appraisal->pushEntity(QStringLiteral("M900"));
         return appraisal;
     },
     [](BaseViewController& s) { return asScreen<AppraiseViewController>(s).numberOfRows() == 4; }, nullptr, "appraiseText"},
    {"Repair", [] { return new NewReportViewController; },
     [](BaseViewController& s) { return asScreen<NewReportViewController>(s).form().houseDic().has_value(); }, nullptr,
     "descTv"},
    {"Complaint", [] { return new NewComplainViewController; }, nullptr, nullptr, "descTv"},
    {"VisitorInviter", [] { return new VisitorRootViewController; }, visitorReady, nullptr, "inviteField"},
    {"VisitorUses", [] { return new VisitorRootViewController; }, visitorReady, nullptr, "numberField"},
    {"BindingOwnersPhone", [] { return new UserAuthenticationViewController; }, bindingReady,
     [](BaseViewController& s) { reachBindingWay(s, 1); }, "telField"},
    {"BindingNote", [] { return new UserAuthenticationViewController; }, bindingReady,
     [](BaseViewController& s) { reachBindingWay(s, 2); }, "noteView", "/ws/completeInfo/userCheckedHouseHuman",
     "applyDesc",
     [](BaseViewController& s) {
         // The form is sent by clicking the button whose object name is submitButton.
         QTest::mouseClick(s.findChild<QAbstractButton*>(QStringLiteral("submitButton")), Qt::LeftButton);
     }},
    {"BindingOwnersName", [] { return new UserAuthenticationViewController; }, bindingReady,
     [](BaseViewController& s) { reachBindingWay(s, 3); }, "nameField"},
};

// The box's text and cursor, whichever kind of text box it is.
struct TypedText {
    // The box's whole text, as plain text for both kinds of multi-line box.
    QString text;
    // Stays -1 when the widget is none of the three text box kinds, or is null.
    int cursor = -1;
};

// QPlainTextEdit does not derive from QTextEdit, so each kind is tried in turn. Any other widget,
// or null, gives empty text with cursor -1.
TypedText typedIn(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
        return {line->text(), line->cursorPosition()};
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) {
        return {plain->toPlainText(), plain->textCursor().position()};
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(box)) {
        return {rich->toPlainText(), rich->textCursor().position()};
    }
    return {};
}

// Each row of kTypingScreens runs as its own test of this fixture. GetParam gives that row.
class ResizeWhileTyping : public SignedInScreenTest, public ::testing::WithParamInterface<TypingCase> {
protected:
    // The screen's box of that name that shows (a form built again has a new one).
    QWidget* shownBox(QWidget* screen, const char* name) const {
        // findChildren returns every descendant with that name. A rebuilt form can leave its old
        // box hidden beside the new one, so the first visible one is taken; the result is null
        // when none shows.
        for (QWidget* box : screen->findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
};

TEST_P(ResizeWhileTyping, TheTextTheFocusAndTheCursorStayAndTheNextKeysGoOn) {
    const TypingCase& c = GetParam();
    // QPointer reads null if the screen is deleted, which is why the ready check tests it before
    // calling into it.
    QPointer<BaseViewController> screen = open(c.make());
    if (c.ready) {
        ASSERT_TRUE(pumpUntil([&] { return screen && c.ready(*screen); })) << "the screen never got ready";
    }
    pumpPending();
    if (c.reach) {
        c.reach(*screen);
        pumpPending();
    }
    // Focus and key events reach the box only while its window is the active one.
    QApplication::setActiveWindow(&window);
    QWidget* box = shownBox(screen, c.box);
    ASSERT_NE(box, nullptr) << "no box " << c.box;
    // Each scroll area above the box scrolls it into view, so a box low on a long form can take
    // focus and clicks.
    for (QWidget* up = box->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(box);
        }
    }
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == box; }));
    // What the screen filled in (a stored number, the resident's name) goes first.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    // Typing "12" and pressing Left leaves the cursor at 1, between the 1 and the 2.
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Left);
    ASSERT_EQ(typedIn(box).text, QStringLiteral("12"));

    // The cursor position expected after each resize. At the first size the cursor is 1 and "3" is
    // typed, giving "132" with the cursor at 2. At the second size the cursor is 2 and "4" is
    // typed, giving "1342" with the cursor at 3.
    int cursor = 1;
    const QSize first = window.size();
    // For a 320×480 window the two sizes are 480×420 (wider and shorter) and then 220×480
    // (narrower than at the start).
    for (const QSize& size : {QSize(first.width() + 160, first.height() - 60), QSize(first.width() - 100, first.height())}) {
        SCOPED_TRACE(::testing::Message() << "at " << size.width() << "x" << size.height());
        // The window is a phone's, of a fixed size that only the window system changes.
        window.setFixedSize(size);
        pumpPending();
        // A screen that kept its old width would never lay itself out again, and the test would
        // prove nothing.
        ASSERT_EQ(screen->width(), size.width()) << "the screen did not follow the window";
        QWidget* focused = QApplication::focusWidget();
        // The focus must be on a widget with the box's name. The next check then requires that it
        // is the visible one, not a hidden box from before a rebuild.
        ASSERT_TRUE(focused && focused->objectName() == QLatin1String(c.box))
            << "the focus went to " << (focused ? focused->objectName().toStdString() : "nothing");
        EXPECT_EQ(focused, shownBox(screen, c.box));
        EXPECT_EQ(typedIn(focused).cursor, cursor) << "the cursor moved";
        // The typed digit is cursor + 2: "3" at the first size and "4" at the second.
        QTest::keyClicks(focused, QString::number(cursor + 2));
        ++cursor;
    }
    // The box is looked up again because the last resize may have built a new one.
    QWidget* last = shownBox(screen, c.box);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(typedIn(last).text, QStringLiteral("1342"));
    EXPECT_EQ(typedIn(last).cursor, 3);
    saveScreenshot(&window, QStringLiteral("resized-while-typing-") + QString::fromLatin1(c.name));

    // Only rows that send the form check the request. It must reach the row's path once, and its
    // field must carry exactly the text typed across both resizes.
    if (c.send) {
        c.send(*screen);
        ASSERT_TRUE(server.waitForRequests(c.sentPath, 1)) << "nothing was sent";
        EXPECT_EQ(sent(c.sentPath, c.sentField), "1342");
    }
}

// The name generator uses each row's name, so the case and its screenshot share that name.
INSTANTIATE_TEST_SUITE_P(EveryTypingScreen, ResizeWhileTyping, ::testing::ValuesIn(kTypingScreens),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
