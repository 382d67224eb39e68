/*
 * Lists a complaint's twenty-six attributes, with names kept exactly as spelled, such as
 * dutyOffcer and complianEmployName, because each getter name also becomes the attribute's stored
 * name. All are text except createDatatime, which is a date. None is secret or kept only in
 * memory, so every attribute is a table column.
 */
#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_COMPLAIN_ENTITY_ATTRIBUTES(X) \
    X(systemAccountID, setSystemAccountID, Text)        \
    X(communityID, setCommunityID, Text)                \
    X(complainID, setComplainID, Text)                  \
    X(orderID, setOrderID, Text)                        \
    X(title, setTitle, Text)                            \
    X(status, setStatus, Text)                          \
    X(statusName, setStatusName, Text)                  \
    X(complainType, setComplainType, Text)              \
    X(createDatatime, setCreateDatatime, Date)          \
    X(statusDescription, setStatusDescription, Text)    \
    X(dutyTel, setDutyTel, Text)                        \
    X(dutyOffcer, setDutyOffcer, Text)                  \
    X(department, setDepartment, Text)                  \
    X(people, setPeople, Text)                          \
    X(desc, setDesc, Text)                              \
    X(appraiseResultDesc, setAppraiseResultDesc, Text)  \
    X(tips, setTips, Text)                              \
    X(typeOrVisittime, setTypeOrVisittime, Text)        \
    X(imageLocalPath, setImageLocalPath, Text)          \
    X(imageServerPath, setImageServerPath, Text)        \
    X(matterTypeDesc, setMatterTypeDesc, Text)          \
    X(employyNo, setEmployyNo, Text)                    \
    X(complianEmployName, setComplianEmployName, Text)  \
    X(emBigPicUrl, setEmBigPicUrl, Text)                \
    X(emSmallPicUrl, setEmSmallPicUrl, Text)            \
    X(applyAddr, setApplyAddr, Text)
// clang-format on

namespace briarton {

// A complaint of the account.
class ComplainEntity final : public ManagedObject {
    // Indices follow the list order: complainID is 2, createDatatime is 8 and Attr::count is 26.
    // The description's identifying attribute is therefore index 2.
    BRIARTON_DECLARE_ENTITY(ComplainEntity, BRIARTON_COMPLAIN_ENTITY_ATTRIBUTES)
};

}  // namespace briarton
