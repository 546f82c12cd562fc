#pragma once

#include <QString>

#include <functional>

// Where the single-instance socket lives and who is at its other end. The
// socket hands a start over to the running instance, so only this user's
// processes may listen on it or talk to it.
namespace InstanceSocket {

// $XDG_RUNTIME_DIR when it is a folder of this user's that no one else may
// enter and this process may write to, else dataFolder().
QString folder();
// "run" below the data root, made private: every start of this user finds
// it, whatever its environment says of a runtime folder.
QString dataFolder();
QString path(const QString &name);

// The user id of the process at the other end of a connected local socket,
// -1 when the system does not tell.
long long peerUser(qintptr descriptor);
long long thisUser();
bool isThisUser(qintptr descriptor);

// Removes a socket file that this user left behind (an instance that
// crashed); anything else at path stays. True when nothing is left there.
// Only the holder of the instance lock may: nobody else listens then.
bool removeStale(const QString &path);

enum class Lock { Taken, HeldByOther, Unavailable };
// Why a lock was Unavailable: something that is not this user's plain file
// lies at its path (a link, a folder, another account's file), or the file
// cannot be made there (error tells the system's reason).
enum class LockProblem { None, NotOwnFile, CannotMake };
// Takes the lock file at path (created private) for the rest of the
// process, without waiting: HeldByOther while another process (or an
// earlier call) holds it, Unavailable when there is no lock to take there.
// A folder this process may not write still lets it lock this user's file
// left there.
Lock takeLock(const QString &path, LockProblem *problem = nullptr, QString *error = nullptr);

// A short note in a lock file (the holder's socket path), so a later start
// whose runtime folder differs finds the instance. Only this user's plain
// file is written or read; readNote answers an absolute path or nothing.
bool writeNote(const QString &lockPath, const QString &note);
QString readNote(const QString &lockPath);

// Stands in for the peer credential of every connection while set (a test
// cannot make the second account); null restores the system's answer.
void setPeerUserForTest(std::function<long long(qintptr)> peerUser);

}  // namespace InstanceSocket
