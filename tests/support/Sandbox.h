#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The folders CTest gives every test (see cmake/VoxmiraTest.cmake).
namespace Sandbox {

// Empties this test's sandbox (VOXMIRA_TEST_SANDBOX) and lays its folders
// out again; the test main calls it first, before anything reads them.
void prepare();

QString root();        // VOXMIRA_ROOT
QString programDir();  // VOXMIRA_PROGRAM_DIR

// The desktop's opener, "xdg-open", is a stand-in first on PATH in every
// test: no test hands anything to a real browser or file manager. It writes
// down each target it is given and answers as told.
QString binDir();
QStringList openerCalls();
void clearOpenerCalls();
// From now on the stand-in exits with this status and writes this to its
// standard error; (0, empty) is the default, an open that worked.
void setOpenerAnswer(int exitStatus, const QByteArray &standardError = QByteArray());

// Empties the data root and the program folder.
void clear();

// Tests above the platform layer (voxmira_testsupport_core):
// clear(), the service settings read again from the emptied folder, and a
// settings change that waits to be stored forgotten.
void reset();
// Writes "services.ini" with the given key/value pairs and reloads it.
void writeServices(const QList<QPair<QString, QString>> &values);

}  // namespace Sandbox
