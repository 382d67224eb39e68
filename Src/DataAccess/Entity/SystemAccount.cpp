/*
 * Defines SystemAccount's description, with accountName as its identifying attribute.
 */
#include "DataAccess/Entity/SystemAccount.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(SystemAccount, BRIARTON_SYSTEM_ACCOUNT_ATTRIBUTES, accountName)

}  // namespace briarton
