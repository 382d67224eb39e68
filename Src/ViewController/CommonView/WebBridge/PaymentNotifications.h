#pragma once

namespace briarton {

// The payment client's result, posted on the main thread with {"retcode": the result text}
// (PaymentGateway::resultText) for the web screen whose page asked.
inline constexpr const char* PAG_RESULT_CALLBACK = "PAG_RESULT_CALLBACK";

}  // namespace briarton
