/*
 * Returns one function-local static NotificationCenter, the same object on every call.
 */
#include "Platform/Qt/DefaultNotificationCenter.h"

namespace briarton {

NotificationCenter& defaultNotificationCenter() {
    static NotificationCenter center;
    return center;
}

}  // namespace briarton
