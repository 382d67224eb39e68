/*
 * Holds the complaint form's choices and turns them into one of two submission shapes. selectType
 * fixes whether the second row chooses a staff member or a public place. selectEmployee or
 * selectAddress then fill workerDic_ and the row text, validate gates the submission, and
 * workerRequest or publicRequest builds what is sent, chosen by isComplainWorker. A type must be
 * chosen before the choice row is used, since the kind decides what that row holds.
 */
#include "ViewController/Home/ServiceAppointment/NewComplainForm.h"

#include "Foundation/DictionaryExtra.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

namespace {

// The choice row's prompt for each kind, shown until a staff member or place is chosen.
QString promptOf(bool worker) { return worker ? QStringLiteral("请选择人") : QStringLiteral("请选择地址"); }

}  // namespace

void NewComplainForm::selectType(const Dict& type) {
    // A type whose code is absent counts as a place type, since an empty optional never equals
    // kWorkerType.
    const bool worker = textForKey(type, "code") == kWorkerType;
    // Only a change of kind after an earlier type clears the choice. For example, a staff type
    // followed by another staff type keeps the employee, while a staff type followed by a place
    // type drops it.
    if (isSelectType_ && worker != isComplainWorker_) {
        workerDic_.reset();
    }
    isSelectType_ = true;
    publicTypeDic_ = type;
    isComplainWorker_ = worker;
    // The prompt is the starting text and is overwritten below when a choice survives.
    workerText_ = promptOf(worker);
    if (workerDic_) {
        // The same kind again: the choice made before still fits and still shows.
        workerText_ = worker ? screenText(*workerDic_, "name") : workerText_;
        // For a place, the most general name present wins (areaName, then buildingName, then
        // unitName); with none of them the prompt stays.
        for (const char* key : {"areaName", "buildingName", "unitName"}) {
            if (!worker && textForKey(*workerDic_, key)) {
                workerText_ = screenText(*workerDic_, key);
                break;
            }
        }
    }
}

void NewComplainForm::selectEmployee(const Dict& employee) {
    workerDic_ = employee;
    workerText_ = screenText(employee, "name");
}

void NewComplainForm::selectAddress(const Dict& place) {
    // The node is stored even when it has no name, so its id can still be sent by publicRequest.
    workerDic_ = place;
    for (const char* key : {"areaName", "buildingName", "unitName"}) {
        if (textForKey(place, key)) {
            workerText_ = screenText(place, key);
            return;
        }
    }
}

QString NewComplainForm::typeText() const {
    return publicTypeDic_ ? screenText(*publicTypeDic_, "value") : QStringLiteral("请选择类型");
}

std::optional<QString> NewComplainForm::validate() const {
    // A missing type, a type without a code and an empty code all fail the first check.
    const auto code = publicTypeDic_ ? textForKey(*publicTypeDic_, "code") : std::nullopt;
    if (!code || code->empty()) {
        return QStringLiteral("请选择类型");
    }
    if (!hasDescription()) {
        return QStringLiteral("请描述下吧");
    }
    return std::nullopt;
}

NewComplainForm::WorkerRequest NewComplainForm::workerRequest(const std::optional<std::string>& userId) const {
    WorkerRequest request;
    // The type's code is sent as complainDepartId here and as matterType in the public request.
    request.complainDepartId = publicTypeDic_ ? textForKey(*publicTypeDic_, "code") : std::nullopt;
    request.complianEmployId = workerDic_ ? textForKey(*workerDic_, "employeeId") : std::nullopt;
    request.complainDetail = description().toStdString();
    request.contactPhone = userId;
    request.fileIds = fileIds();
    return request;
}

Dict NewComplainForm::publicRequest(const std::optional<std::string>& userId) const {
    Dict form = Dict::object();
    setObjectExtra(form, publicTypeDic_ ? textForKey(*publicTypeDic_, "code") : std::nullopt, "matterType");
    setObjectExtra(form, description().toStdString(), "eventDetail");
    setObjectExtra(form, userId, "contactPhone");
    if (workerDic_) {
        for (const char* key : {"areaId", "buildingId", "unitId"}) {
            // Only the first id present is sent. A node with both areaId and buildingId sends
            // areaId alone.
            if (const auto id = textForKey(*workerDic_, key)) {
                form[key] = *id;
                break;
            }
        }
    }
    // fileIds is left out of the dictionary when the form holds no photos.
    if (auto photos = fileIds()) {
        form["fileIds"] = std::move(*photos);
    }
    return form;
}

}  // namespace briarton
