#pragma once

#include <QString>

// Windows folders that the program looks for by their fixed names
// ("C:\Program Files\..."). On this system drive C is a folder "drive_c"
// under the data root, so tests can lay such folders out.
namespace SystemDrive {

// The local path of a Windows path; other paths come back unchanged.
QString localPath(const QString &windowsPath);

}  // namespace SystemDrive
