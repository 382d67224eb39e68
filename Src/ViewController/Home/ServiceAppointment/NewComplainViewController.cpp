/*
 * Runs the new-complaint screen around a NewComplainForm: it builds the rows, opens the type,
 * staff and place pickers, and sends the request that fits the chosen kind. The base
 * MatterFormViewController gets the form and the submit announcement; it asks for rows() on each
 * reload and calls validate before send. Each picker answers through a delegate method that
 * updates the form and reloads, so the row texts and whether the choice row exists always follow
 * the form.
 */
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Announcements/ComplainAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

namespace {

// Draws the small marker at a row's right edge. Mouse events pass through it, so a tap on the
// marker still reaches the row.
void addMarker(QWidget* row, int width) {
    addImage(row, QRectF(width - 16, 32.5, 6, 6.5), QStringLiteral("button_sanjiao-.png"))
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

// The base receives a reference to form_, which is only constructed after the base, so the base
// constructor may store that reference but not use it.
NewComplainViewController::NewComplainViewController()
    : MatterFormViewController(form_, ComplainAnnouncements::kSubmit) {}

void NewComplainViewController::viewDidLoad() {
    MatterFormViewController::viewDidLoad();
    setTitle(QStringLiteral("新建"));
    // The address is the certified house's, which no login brings: its list is asked for here, so
    // that the address holds from the first complaint on, and follows a house bound or given up.
    observe(AccountAnnouncements::kRegisterHouseList, &NewComplainViewController::onHouseList);
    ask(AccountAnnouncements::kRegisterHouseList,
        [](BusinessManager& managers) { managers.systemAccountManager().requestRegisterHouseList(); });
    // The first reload builds the rows before any reply or pick arrives.
    reloadData();
}

// Only the arrival of the house list matters here; the reply itself is not read, and the address
// row is refilled from the account.
void NewComplainViewController::onHouseList(const Notification&) { showAccountAddress(); }

std::vector<MatterFormViewController::FormRow> NewComplainViewController::rows(int) {
    // The type row is always first: 54 high, a 44-high label and then a band below it.
    std::vector<FormRow> rows{{"typeRow", 54,
                               [this](QWidget* row, int w) {
                                   placeLabel(row, "visitTimeLab", form_.typeText(), QRect(15, 0, 250, 44));
                                   addBand(row, 44, w);
                                   addMarker(row, w);
                               },
                               [this] { selectTypeTap(); }}};
    // The choice row appears only once a type is chosen, because until then it is unknown which
    // picker it would open.
    if (form_.isSelectType()) {
        rows.push_back({"workerRow", 54,
                        [this](QWidget* row, int w) {
                            placeLabel(row, "workerLab", form_.workerText(), QRect(15, 0, 250, 44));
                            addBand(row, 44, w);
                            addMarker(row, w);
                        },
                        [this] { selectWorkerTap(); }});
    }
    // The shared rows follow the form's own rows in this fixed order; each one is copied out of
    // the list and then moved in.
    for (FormRow shared : {photoRow(), descriptionRow(), nameRow(), telRow(), addressRow()}) {
        rows.push_back(std::move(shared));
    }
    return rows;
}

void NewComplainViewController::selectTypeTap() {
    // Text editing is ended before a picker is pushed over the form.
    endEditing();
    auto* picker = new MultiTablesViewController;
    picker->setDicType(std::string("10001"));
    picker->setTitle(QStringLiteral("请选择类型"));
    picker->setSelectTypeDelegate(this);
    push(picker);
}

void NewComplainViewController::selectWorkerTap() {
    endEditing();
    // The kind chosen with the type decides whether the staff picker or the place picker opens.
    if (form_.isComplainWorker()) {
        auto* picker = new SelecteEmployeeViewController;
        picker->setSelectEmployeeDelegate(this);
        push(picker);
        return;
    }
    auto* picker = new PublicAddressListSelectViewController;
    picker->setTitle(QStringLiteral("请选择地址"));
    picker->setSelectAddressDelegate(this);
    push(picker);
}

void NewComplainViewController::selectType(const Dict& picked) {
    // Each picker callback updates the form and then reloads, so the rows are rebuilt from the new
    // state.
    form_.selectType(picked);
    reloadData();
}

void NewComplainViewController::selectEmployee(const Dict& employee) {
    form_.selectEmployee(employee);
    reloadData();
}

void NewComplainViewController::selectAddress(const Dict& place) {
    form_.selectAddress(place);
    reloadData();
}

void NewComplainViewController::send(BusinessManager& managers) {
    ComplainEntityManager& complaints = managers.complainEntityManager();
    // A staff complaint is sent as separate values; any other type goes as one dictionary.
    if (form_.isComplainWorker()) {
        const NewComplainForm::WorkerRequest request = form_.workerRequest(currentUserId());
        complaints.requestSubmitComplainWorkerInfo(request.complainDepartId, request.complianEmployId,
                                                   request.complainDetail, request.contactPhone, request.fileIds);
        return;
    }
    complaints.requestSubmitComplainInfo(form_.publicRequest(currentUserId()));
}

}  // namespace briarton
