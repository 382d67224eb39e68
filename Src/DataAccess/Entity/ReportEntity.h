/*
 * Lists a repair report's twenty-three attributes, with names kept exactly as spelled, such as
 * dutyOffcer, because each getter name also becomes the stored name. Only createDatatime is a
 * date. visitTime, although it is a time, is stored as text, so nothing parses or orders it as a
 * date. None is secret or kept only in memory, so every attribute is a table column.
 */
#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_REPORT_ENTITY_ATTRIBUTES(X) \
    X(systemAccountID, setSystemAccountID, Text)        \
    X(communityID, setCommunityID, Text)                \
    X(reportID, setReportID, Text)                      \
    X(orderID, setOrderID, Text)                        \
    X(locationType, setLocationType, Text)              \
    X(title, setTitle, Text)                            \
    X(createDatatime, setCreateDatatime, Date)          \
    X(status, setStatus, Text)                          \
    X(statusName, setStatusName, Text)                  \
    X(tips, setTips, Text)                              \
    X(publicArea, setPublicArea, Text)                  \
    X(version, setVersion, Text)                        \
    X(statusDescription, setStatusDescription, Text)    \
    X(dutyOffcer, setDutyOffcer, Text)                  \
    X(dutyTel, setDutyTel, Text)                        \
    X(applyAddr, setApplyAddr, Text)                    \
    X(visitTime, setVisitTime, Text)                    \
    X(matterTypeDesc, setMatterTypeDesc, Text)          \
    X(desc, setDesc, Text)                              \
    X(appraiseResultDesc, setAppraiseResultDesc, Text)  \
    X(appraiseDetail, setAppraiseDetail, Text)          \
    X(imageLocalPath, setImageLocalPath, Text)          \
    X(imageServerPath, setImageServerPath, Text)
// clang-format on

namespace briarton {

// A repair report of the account.
class ReportEntity final : public ManagedObject {
    // reportID is index 2, createDatatime is index 6 and Attr::count is 23.
    BRIARTON_DECLARE_ENTITY(ReportEntity, BRIARTON_REPORT_ENTITY_ATTRIBUTES)
};

}  // namespace briarton
