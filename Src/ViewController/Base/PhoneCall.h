#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>

class QWidget;

namespace briarton {

// The "tel:" address of a phone number from the server, made of dial characters only: digits, a
// leading "+", "*" and "#". Spaces, "-", ".", "(" and ")" only group the digits and are dropped.
// A number holding anything else (letters, ";", "/", quotes, control characters, digits of other
// scripts) or no digit at all gets no address: it could name a different number or carry
// parameters, and is never dialled.
std::optional<QUrl> telAddress(const QString& number);

// Calls a number through the desktop's handler of "tel:" addresses, once the desktop has said there
// is one. Where there is none, or the number has no address, the number is shown in an alert over
// the screen with a button that copies it, so the user can dial it by other means. Nothing happens
// when the screen is gone before the desktop answered, nor for an empty number.
void callPhoneNumber(QWidget* screen, const QString& number);

// What the desktop offers for "tel:" addresses: whether a handler is registered, and the opening
// itself. findHandler answers on the main thread, at once or later, and never keeps the main thread
// waiting for the desktop. The default asks the desktop (xdg-mime, in the background, for at most
// two seconds) and opens with QDesktopServices; a test hands in its own.
struct TelephoneDesktop {
    std::function<void(std::function<void(bool found)> answer)> findHandler;
    std::function<bool(const QUrl&)> open;
};
void setTelephoneDesktop(TelephoneDesktop desktop);
TelephoneDesktop defaultTelephoneDesktop();

}  // namespace briarton
