#pragma once

#include <QString>

namespace briarton::test {

// A line kept for the moment the process dies: a crash, an abort or a fatal Qt message prints it to
// standard error before the process ends, so that a crash in the middle of a crawl says which
// taps led there.
void noteForCrash(const QString& text);
// Installs the printing for the signals of a crash and for fatal Qt messages; once per process.
void printNoteOnCrash();

}  // namespace briarton::test
