#include "Business/BusinessManager/ReportEntityManager.h"

namespace briarton {

ReportEntityManager::ReportEntityManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
