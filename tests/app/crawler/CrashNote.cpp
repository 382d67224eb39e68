/*
 * Keeps one line of text and prints it to standard error when the process is dying.
 * `printNoteOnCrash` installs `onCrash` for five crash signals and puts `onMessage` in front of
 * the earlier Qt message handler; `noteForCrash` overwrites the line. Only `write` and `strlen`
 * run on the dying path.
 */
#include "app/crawler/CrashNote.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

#include <QtGlobal>

namespace briarton::test {

namespace {

// Written on the main thread, read by a signal handler: a fixed buffer, no allocation there.
char note[4096] = "";
QtMessageHandler previousHandler = nullptr;

void printNote() {
    static const char prefix[] = "\nThe process ends after these taps: ";
    // An empty note prints nothing; `sizeof prefix - 1` leaves out the terminating null.
    if (note[0] != '\0') {
        (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
        (void)!write(STDERR_FILENO, note, std::strlen(note));
        (void)!write(STDERR_FILENO, "\n", 1);
    }
}

void onCrash(int signal) {
    printNote();
    // Restores the default action and raises the signal again, so the process still ends by that
    // signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        printNote();
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

}  // namespace

void noteForCrash(const QString& text) {
    // At most 4095 bytes are kept, which leaves room for the terminator; the cut may split a UTF-8
    // sequence.
    const QByteArray bytes = text.toUtf8().left(sizeof note - 1);
    std::memcpy(note, bytes.constData(), bytes.size());
    note[bytes.size()] = '\0';
}

void printNoteOnCrash() {
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        std::signal(signal, onCrash);
    }
    previousHandler = qInstallMessageHandler(onMessage);
}

}  // namespace briarton::test
