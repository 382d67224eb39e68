#pragma once

// The reader of outside texts lives in Foundation, where the web pages' bridge reads its arguments
// with it too.
#include "Foundation/ReplyParser.h"
