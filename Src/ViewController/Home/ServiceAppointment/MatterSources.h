#pragma once

#include <memory>

#include "ViewController/Home/ServiceAppointment/MatterListModel.h"

namespace briarton {

class ReplyDesk;

// The rows and requests of the report manager and of the complaint manager; the requests are the
// desk's own (a first page or refresh the latest of the list replies, a next page of the next-page
// replies). Without managers (a screen made before the business layer) there are no rows and
// nothing is asked.
std::unique_ptr<MatterSource> makeReportSource(ReplyDesk& replies);
std::unique_ptr<MatterSource> makeComplainSource(ReplyDesk& replies);

}  // namespace briarton
