/*
 * Defines ReportEntity's description, with reportID as its identifying attribute.
 */
#include "DataAccess/Entity/ReportEntity.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(ReportEntity, BRIARTON_REPORT_ENTITY_ATTRIBUTES, reportID)

}  // namespace briarton
