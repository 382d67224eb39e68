#pragma once

#include <optional>
#include <string>

#include <QString>

#include "Foundation/Dict.h"
#include "ViewController/Home/ServiceAppointment/MatterForm.h"

namespace briarton {

// The repair-report form without its widgets: the visit time, the repair type, the house, the
// photos and the description; the order of the checks before a submission; the request it makes.
class NewReportForm : public MatterForm {
public:
    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

    // "yyyy-MM-dd HH:mm:ss" of the chosen visit time, in the phone's time zone; empty until chosen.
    const QString& startTime() const { return startTime_; }
    void setStartTime(const QString& text) { startTime_ = text; }
    // The end of the visit window: half an hour after its start, in the same form; empty when the
    // start cannot be read.
    static QString endTimeOf(const QString& startTime);

    const std::optional<Dict>& typeDic() const { return typeDic_; }
    void selectType(const Dict& type) { typeDic_ = type; }

    // A certified-house list reply, whichever screen asked for it: on success its list becomes the
    // houses offered, and its first house the choice while the user has none. A house chosen stays.
    void onHouseList(const Dict& reply);
    void selectHouse(const Dict& house) { houseDic_ = house; }
    const std::optional<Dict>& houseDic() const { return houseDic_; }
    const Dict& houseArray() const { return houseArray_; }

    // The alert of the first failing check ("请选择上门起始时间", then "请描述下吧"); nothing when
    // the report may be sent. The type and the house are not checked.
    std::optional<QString> validate() const;

    // What the report manager is sent; a value the form does not have is left out.
    struct Request {
        std::optional<std::string> expireSolveStart;
        std::optional<std::string> expireSolveEnd;
        std::optional<std::string> eventDetail;
        std::optional<std::string> matterType;
        std::optional<std::string> contactPhone;
        std::optional<std::string> houseId;
        std::optional<Dict> fileIds;
    };
    Request request(const std::optional<std::string>& userId) const;

private:
    QString startTime_;
    std::optional<Dict> typeDic_;
    std::optional<Dict> houseDic_;
    Dict houseArray_ = Dict::array();
};

}  // namespace briarton
