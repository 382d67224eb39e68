#pragma once

namespace briarton {

class BusinessManager;

// What the account screens share.

// Logs in again with the session's own account, so that a change made on the server (a binding, a
// community switch) takes effect; the last account to log in on this phone may be another one, so
// it is used only when the session's is not stored. False when there is none to log in with. The
// login answers the application, which builds the main screen anew; the caller asks it as its own
// request (ReplyDesk::ask).
bool logInAgainWithSessionAccount(BusinessManager& managers);

}  // namespace briarton
