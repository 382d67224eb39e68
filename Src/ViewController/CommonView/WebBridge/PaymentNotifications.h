#pragma once

namespace briarton {

// The payment client's result, posted on the main thread with {"retcode": the result text}
// (PaymentGateway::resultText) and the payment's number as its request, which only the web screen
// that sent that payment takes.
inline constexpr const char* PAG_RESULT_CALLBACK = "PAG_RESULT_CALLBACK";

}  // namespace briarton
