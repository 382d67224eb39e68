#pragma once

namespace briarton {

class MainLoop;
class NotificationCenter;
class CustomNotificationQueue;
class CustomOperationQueue;
class ServiceInterface;
class Session;

// What every manager runs on. The application (or a test) owns these parts and hands them to
// BusinessManager, which passes them to each manager it creates.
struct BusinessContext {
    MainLoop& mainLoop;
    NotificationCenter& center;
    CustomNotificationQueue& notifyQueue;
    CustomOperationQueue& operationQueue;
    // The community server; only processors call it. Its settings are the server settings.
    ServiceInterface& service;
    // The logged-in session; the account manager writes it, everyone may read it.
    Session& session;
};

}  // namespace briarton
