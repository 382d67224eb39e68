#pragma once

#include <cstddef>
#include <string>

namespace briarton {

namespace uikit {
class NavigationController;
class ViewController;
}  // namespace uikit

// The navigation a tap on a list's row pushes the row's page on, or none: the row is no longer
// there, or the list is no longer on top (a second tap while the first page slides in).
uikit::NavigationController* navigationForRowTap(const uikit::ViewController& list, int row, std::size_t rowCount);

// The login token of the current account; empty without a business layer or an account.
std::string currentLoginToken();

}  // namespace briarton
