#pragma once

#include <optional>
#include <string>

#include <QString>

#include "Foundation/Dict.h"
#include "ViewController/Home/ServiceAppointment/MatterForm.h"

namespace briarton {

// The complaint form without its widgets. A complaint is about a staff member (the complaint type
// "100000") or about a public place (any other type); the type chosen first decides which picker
// the second row opens and which request the submission makes.
class NewComplainForm : public MatterForm {
public:
    static constexpr const char* kWorkerType = "100000";

    const std::optional<Dict>& publicTypeDic() const { return publicTypeDic_; }
    bool isSelectType() const { return isSelectType_; }
    bool isComplainWorker() const { return isComplainWorker_; }
    // The staff member or the place chosen, as its picker gave it.
    const std::optional<Dict>& workerDic() const { return workerDic_; }

    // A type from the dictionary picker. A type of the other kind (staff after place, or place after
    // staff) forgets the staff member or place chosen before: it could not be sent with the new type.
    void selectType(const Dict& type);
    void selectEmployee(const Dict& employee);
    // A node of the public places; one without any name leaves the choice row as it was.
    void selectAddress(const Dict& place);

    // The texts of the type row and of the choice row.
    QString typeText() const;
    QString workerText() const { return workerText_; }

    // The alert of the first failing check ("请选择类型", then "请描述下吧"); nothing when the
    // complaint may be sent. The staff member or place is not checked.
    std::optional<QString> validate() const;

    // The staff complaint's values, each left out when the form does not have it.
    struct WorkerRequest {
        std::optional<std::string> complainDepartId;
        std::optional<std::string> complianEmployId;
        std::optional<std::string> complainDetail;
        std::optional<std::string> contactPhone;
        std::optional<Dict> fileIds;
    };
    WorkerRequest workerRequest(const std::optional<std::string>& userId) const;
    // The public complaint's dictionary: matterType, eventDetail, contactPhone, the one place key
    // the chosen node has (areaId, else buildingId, else unitId) and fileIds, each when present.
    Dict publicRequest(const std::optional<std::string>& userId) const;

private:
    std::optional<Dict> publicTypeDic_;
    std::optional<Dict> workerDic_;
    bool isSelectType_ = false;
    bool isComplainWorker_ = false;
    QString workerText_;
};

}  // namespace briarton
