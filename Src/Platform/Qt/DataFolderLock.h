#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

#include "Foundation/FileDescriptor.h"

namespace briarton {

// The lock of the data folder: a kernel lock on the folder itself, which ends with the process that
// holds it, however it ends, so that no crash, backup or renamed machine can keep the resident out.
// Every start of this user on the data locks the same object, whichever way its path goes. The lock
// file in it is locked too, as earlier versions of the app lock only that file: a start finds the
// data held while such an app runs, and such an app finds it held by this one. The lock file also
// names who holds the folder (see HolderNote), for the message of a start that finds it held.
//
// The folder is one of the user's own (PrivateFiles::claimFolder); the lock file is opened as every
// file the app keeps is, so that what another account left at its name earlier is set aside.
class DataFolderLock {
public:
    enum class Taking {
        Taken,       // this process holds the folder
        Held,        // another process holds it: nothing is kept open
        Unlockable,  // the folder cannot be opened: nothing keeps a second app off the data
        NoLocks,     // its file system keeps no locks: nothing another account does causes that
    };

    // Takes the lock of the folder (its path with no link in it) without waiting; held as long as the
    // result lives, and never passed to a program this one starts.
    static DataFolderLock take(const std::filesystem::path& folder, Taking* taking);

    DataFolderLock() = default;
    DataFolderLock(DataFolderLock&&) noexcept = default;
    DataFolderLock& operator=(DataFolderLock&&) noexcept = default;

    bool held() const { return bool(folder_); }
    // Writes who holds the folder into the lock file, where this holder locked one.
    void nameHolder() const;

private:
    FileDescriptor folder_;
    FileDescriptor file_;
};

// Who the lock file says holds the data folder, in the lines "process id", "program", "host". Read
// only from the app's own file (never through a link, never another account's), and believed only as
// far as it can be: the program and process it names on another machine, as it says; on this one,
// only while that process runs (the file may be an ended app's, and the lock another's). An empty or
// foreign file, as a crash, a full disk or another machine leaves it, names nobody.
struct HolderNote {
    QString program;
    QString process;
    QString host;  // empty: this machine

    static std::optional<HolderNote> read(const std::filesystem::path& lockFile);
    // The note of this process.
    static std::string ofThisProcess();
};

}  // namespace briarton
