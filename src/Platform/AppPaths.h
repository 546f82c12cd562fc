#pragma once

#include <QString>

// Every fixed folder of the program comes from here. On Windows the root is
// "C:/VoxmiraIntl" as the installer lays it out; elsewhere it lives in the
// user's data folder. VOXMIRA_ROOT and VOXMIRA_PROGRAM_DIR override both so
// tests never touch the real home folder.
namespace AppPaths {

QString root();         // "C:/VoxmiraIntl"
QString dataDir();      // "C:/VoxmiraIntl/data"
QString logDir();       // "C:/VoxmiraIntl/Log"
QString downloadDir();  // "C:/VoxmiraIntl/Download"
QString programDir();   // QCoreApplication::applicationDirPath()
// Where what the program keeps beside itself (habits, device pictures) is
// written: its own folder, or the data folder where an installed program's
// folder cannot be written.
QString programStoreDir();

// What the data folders hold (dictated text, selections, settings) is the
// user's alone: a folder made here, and every missing folder above it up to
// the data root, is entered by the user only (0700), and so is path itself
// when it already exists. False when it cannot be made.
bool makePrivateFolder(const QString &path);
// A private file (0600): an existing one is tightened; with create, a
// missing one is made empty with that mode, so its content is never
// readable by others, even for a moment.
bool makePrivateFile(const QString &path, bool create = false);

// A path typed as in a shell: "~" and "~/..." are the home folder,
// "~name" and "~name/..." that user's home folder. Anything else, and a
// user this system does not know, comes back as it was.
QString expandHome(const QString &path);

}  // namespace AppPaths
