#pragma once

#include <memory>

#include "ViewController/Home/ServiceAppointment/MatterListModel.h"

namespace briarton {

// The rows and requests of the report manager and of the complaint manager of the shared business
// manager; without one (a screen made before the business layer) there are no rows and nothing is
// asked.
std::unique_ptr<MatterSource> makeReportSource();
std::unique_ptr<MatterSource> makeComplainSource();

}  // namespace briarton
