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

}  // namespace AppPaths
