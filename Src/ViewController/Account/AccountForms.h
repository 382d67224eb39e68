#pragma once

#include <optional>

#include <QString>

#include "Foundation/Dict.h"
#include "Foundation/Notification.h"

namespace briarton {

// What the account forms decide without widgets: which rule a form breaks first, and what a reply
// tells the user. Every alert of these forms has one button; a rule's alert has an empty title.
struct FormAlert {
    QString message;
    QString button;
    QString title;
    friend bool operator==(const FormAlert&, const FormAlert&) = default;
};
using FormCheck = std::optional<FormAlert>;

// What the screen does with a reply: the alert it shows, and whether the request did what was asked.
struct ReplyOutcome {
    FormAlert alert;
    bool succeeded = false;
};

namespace AccountForms {

// A mobile number as the forms accept it: exactly 11 characters, whatever they are.
bool hasPhoneLength(const QString& text);

// The check-code button: an 11-character number, or "输入正确的手机号".
FormCheck checkCodeRequest(const QString& phone);

// The one-page registration: community, number, code, password, terms, in that order.
FormCheck checkRegistration(bool hasCommunity, const QString& phone, const QString& code, const QString& password,
                            bool termsAgreed);
// The password reset: number, new password, confirmation, then both passwords equal. The code is
// not checked: whatever it holds is sent.
FormCheck checkPasswordReset(const QString& phone, const QString& newPassword, const QString& confirmation);
// The password change: old, new, confirmation, then both new passwords equal.
FormCheck checkPasswordChange(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
// The phone-number change: the old number's length, then a new number and a code.
FormCheck checkPhoneChange(const QString& oldNumber, const QString& newNumber, const QString& code);
// The identity step of the three-step registration: the owner's number, then a chosen identity (0:
// none chosen).
FormCheck checkOwnerIdentity(const QString& ownerPhone, int identityType);
// The account step of the three-step registration: number, code, password, confirmation, equal.
FormCheck checkAccountStep(const QString& phone, const QString& code, const QString& password,
                           const QString& confirmation);

// Where the description of a refused check code stands: the registration's server text
// (sendDescript), or ResultDesc, where the business layer puts it for the reset and the number
// change.
enum class CodeDescription { SendDescript, ResultDesc };
// Success starts the countdown and shows nothing; the alert is meaningful only on failure.
// Each reads the reply as replyOf gives it.
ReplyOutcome checkCodeReply(const Dict& reply, CodeDescription description);
ReplyOutcome registrationReply(const Dict& reply);
// Success is titled "重置结果".
ReplyOutcome passwordResetReply(const Dict& reply);
ReplyOutcome passwordChangeReply(const Dict& reply);
ReplyOutcome phoneChangeReply(const Dict& reply);

// ResultCode "0" and the operation's own result (updateResult, createResult...) "0".
bool isDone(const UserInfo& reply, const char* resultKey);
// A member of a reply as text; empty when absent or not text.
QString replyText(const UserInfo& reply, const char* key);

}  // namespace AccountForms

}  // namespace briarton
