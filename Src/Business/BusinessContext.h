#pragma once

namespace briarton {

class MainLoop;
class NotificationCenter;
class CustomNotificationQueue;
class CustomOperationQueue;

// What every manager runs on. The application (or a test) owns these parts and hands them to
// BusinessManager, which passes them to each manager it creates.
struct BusinessContext {
    MainLoop& mainLoop;
    NotificationCenter& center;
    CustomNotificationQueue& notifyQueue;
    CustomOperationQueue& operationQueue;
};

}  // namespace briarton
