/*
 * Holds the account forms' input rules and reply reading, without widgets. Each check walks its
 * fields in a fixed order and returns the alert of the first rule broken, or nothing when all
 * pass. A rule's alert has a message, a button and no title. Each reply function judges success by
 * the overall result and the operation's own result key. Its alert always carries "确定": the text
 * is fixed on success, and on failure comes from the server's description or the transport's
 * result text.
 */
#include "ViewController/Account/AccountForms.h"

#include <QList>

#include "Foundation/DictionaryExtra.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton::AccountForms {

namespace {

// Counted in code points: "13800138000" passes, and so do any 11 letters.
constexpr int kPhoneLength = 11;

// Rules differ in which button they carry, and showFormAlert sends only kOk alerts to the screens'
// message.
const QString kOk = QStringLiteral("确定");
const QString kConfirm = QStringLiteral("确认");

// The title stays empty for every rule.
FormAlert rule(const char* message, const QString& button) { return FormAlert{QString::fromUtf8(message), button, {}}; }

FormAlert wrongPhone() { return rule("输入正确的手机号", kOk); }

// What a form says of a password and its confirmation: a new password and a first one are named
// differently.
struct PasswordTexts {
    const char* missing;
    const char* unconfirmed;
    const char* different;
};
// A reset or change names the new password; the three-step registration uses the plain wording
// below.
constexpr PasswordTexts kNewPassword{"请输入新密码", "再次输入确认新密码", "输入两次新密码不同,请重新输入"};
constexpr PasswordTexts kFirstPassword{"请输入密码", "请再次输入密码", "输入两次密码不同,请重新输入"};

// A non-empty confirmation is always compared, also when it is one character long: a typo there
// would set a password the user never meant.
FormCheck checkPasswords(const QString& password, const QString& confirmation, const PasswordTexts& texts) {
    if (password.isEmpty()) {
        return rule(texts.missing, kConfirm);
    }
    if (confirmation.isEmpty()) {
        return rule(texts.unconfirmed, kConfirm);
    }
    if (confirmation != password) {
        return rule(texts.different, kConfirm);
    }
    return std::nullopt;
}

// A missing key gives an empty text, not a null one.
QString text(const Dict& reply, const char* key) { return QString::fromStdString(textForKey(reply, key).value_or("")); }

ReplyOutcome outcome(const QString& message, bool succeeded, const QString& title = {}) {
    return ReplyOutcome{FormAlert{message, kOk, title}, succeeded};
}

// The server's description of a refusal, or the transport's ResultDesc when the request failed.
ReplyOutcome refusal(const Dict& reply, const char* descriptionKey) {
    // With ResultCode ok but the operation refused, the message is the server's own description,
    // such as registerDescript; otherwise it is the transport's text.
    return outcome(replySucceeded(reply) ? text(reply, descriptionKey) : resultText(reply), false);
}

}  // namespace

// A null reply gives an empty text.
QString replyText(const UserInfo& reply, const char* key) { return reply ? text(*reply, key) : QString(); }

bool isDone(const UserInfo& reply, const char* resultKey) { return reply && replySucceeded(*reply, resultKey); }

// toUcs4 makes a character outside the basic plane count once, not twice.
bool hasPhoneLength(const QString& text) { return text.toUcs4().size() == kPhoneLength; }

FormCheck checkCodeRequest(const QString& phone) {
    return hasPhoneLength(phone) ? std::nullopt : FormCheck(wrongPhone());
}

FormCheck checkRegistration(bool hasCommunity, const QString& phone, const QString& code, const QString& password,
                            bool termsAgreed) {
    // Community comes first, so an empty form reports the community before the number.
    if (!hasCommunity) {
        return rule("请选择小区", kOk);
    }
    if (!hasPhoneLength(phone)) {
        return wrongPhone();
    }
    if (code.isEmpty()) {
        return rule("请输入验证码", kConfirm);
    }
    if (password.isEmpty()) {
        return rule("请输入密码", kConfirm);
    }
    if (!termsAgreed) {
        return rule("请同意使用条款和隐私条款", kOk);
    }
    return std::nullopt;
}

FormCheck checkPasswordReset(const QString& phone, const QString& newPassword, const QString& confirmation) {
    if (!hasPhoneLength(phone)) {
        return wrongPhone();
    }
    return checkPasswords(newPassword, confirmation, kNewPassword);
}

FormCheck checkPasswordChange(const QString& oldPassword, const QString& newPassword, const QString& confirmation) {
    if (oldPassword.isEmpty()) {
        return rule("请输入旧密码", kConfirm);
    }
    return checkPasswords(newPassword, confirmation, kNewPassword);
}

FormCheck checkPhoneChange(const QString& oldNumber, const QString& newNumber, const QString& code) {
    if (!hasPhoneLength(oldNumber)) {
        return wrongPhone();
    }
    if (newNumber.isEmpty()) {
        return rule("请输入新号码", kConfirm);
    }
    if (code.isEmpty()) {
        return rule("请输入验证码", kConfirm);
    }
    return std::nullopt;
}

FormCheck checkOwnerIdentity(const QString& ownerPhone, int identityType) {
    if (!hasPhoneLength(ownerPhone)) {
        // This step has its own wording for a bad number, not wrongPhone's.
        return rule("手机不合法，请重新输入!", kOk);
    }
    // Only 1 to 3 pass; 0, meaning none chosen, and any other value get the same alert.
    if (identityType < 1 || identityType > 3) {
        return rule("请选择注册身份", kOk);
    }
    return std::nullopt;
}

FormCheck checkAccountStep(const QString& phone, const QString& code, const QString& password,
                           const QString& confirmation) {
    if (!hasPhoneLength(phone)) {
        return wrongPhone();
    }
    if (code.isEmpty()) {
        return rule("请输入验证码", kConfirm);
    }
    return checkPasswords(password, confirmation, kFirstPassword);
}

ReplyOutcome checkCodeReply(const Dict& reply, CodeDescription description) {
    if (replySucceeded(reply, "sendResult")) {
        // Success carries an empty message; the caller starts the countdown and shows nothing.
        return outcome({}, true);
    }
    // The ResultDesc path shows resultText even when the overall result succeeded.
    return description == CodeDescription::SendDescript ? refusal(reply, "sendDescript")
                                                        : outcome(resultText(reply), false);
}

ReplyOutcome registrationReply(const Dict& reply) {
    if (replySucceeded(reply, "registerResult")) {
        return outcome(QStringLiteral("恭喜,注册成功!"), true);
    }
    return refusal(reply, "registerDescript");
}

ReplyOutcome passwordResetReply(const Dict& reply) {
    if (replySucceeded(reply, "updateResult")) {
        return outcome(QStringLiteral("重置密码成功"), true, QStringLiteral("重置结果"));
    }
    // A failed reset never reads a description key of its own, only the transport's text.
    return outcome(resultText(reply), false);
}

ReplyOutcome passwordChangeReply(const Dict& reply) {
    if (replySucceeded(reply, "updateResult")) {
        return outcome(QStringLiteral("修改密码成功"), true);
    }
    return refusal(reply, "updateDescript");
}

ReplyOutcome phoneChangeReply(const Dict& reply) {
    if (replySucceeded(reply, "updateResult")) {
        return outcome(QStringLiteral("修改号码成功,请重新登录"), true);
    }
    // Like the reset, a failed number change shows only resultText.
    return outcome(resultText(reply), false);
}

}  // namespace briarton::AccountForms
