/*
 * Holds the repair report's visit time, type, house and house list, checks the time and then the
 * description, and builds the report request from these with a visit window of half an hour.
 */
#include "ViewController/Home/ServiceAppointment/NewReportForm.h"

#include <QDateTime>

#include "Foundation/DictionaryExtra.h"
#include "ViewController/Account/CertifiedHouse.h"

namespace briarton {

QString NewReportForm::endTimeOf(const QString& startTime) {
    const QString format = QString::fromLatin1(kTimeFormat);
    // The start is parsed with the same format the screen writes it in, so a time set by the
    // picker always reads back.
    const QDateTime start = QDateTime::fromString(startTime, format);
    if (!start.isValid()) {
        return {};
    }
    // For example, a start of 09:45:00 gives an end of 10:15:00, and 23:50:00 rolls over to
    // 00:20:00 on the next day.
    return start.addSecs(30 * 60).toString(format);
}

void NewReportForm::onHouseList(const Dict& reply) { takeCertifiedHouses(reply, houseArray_, houseDic_); }

std::optional<QString> NewReportForm::validate() const {
    if (startTime_.isEmpty()) {
        return QStringLiteral("请选择上门起始时间");
    }
    if (!hasDescription()) {
        return QStringLiteral("请描述下吧");
    }
    return std::nullopt;
}

NewReportForm::Request NewReportForm::request(const std::optional<std::string>& userId) const {
    Request request;
    request.expireSolveStart = startTime_.toStdString();
    // The end is derived when the request is built; a start that cannot be read sends an empty end
    // string rather than leaving the end out.
    request.expireSolveEnd = endTimeOf(startTime_).toStdString();
    request.eventDetail = description().toStdString();
    request.matterType = typeDic_ ? textForKey(*typeDic_, "code") : std::nullopt;
    request.contactPhone = userId;
    // With no house chosen, or a house without houseId, the house is left out of the request.
    request.houseId = houseDic_ ? textForKey(*houseDic_, "houseId") : std::nullopt;
    request.fileIds = fileIds();
    return request;
}

}  // namespace briarton
