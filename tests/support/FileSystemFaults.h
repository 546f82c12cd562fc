#pragma once

#include <QString>

#include <sys/resource.h>

#include <memory>

// Real write failures for tests of code that must survive them.

// Every write of this process past `bytes` into a regular file fails (the
// write returns EFBIG; the signal that would end the process is ignored).
// Needs no privileges, so it runs everywhere.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(qint64 bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

    bool isActive() const { return mActive; }

private:
    rlimit mPrevious{};
    bool mActive = false;
};

// A small tmpfs mounted on an existing folder (hiding what it held) for the
// life of the object. Mounting needs privileges; check isMounted() and skip
// with reason() when it is false.
class ScopedSmallFilesystem
{
public:
    ScopedSmallFilesystem(const QString &folder, int kibibytes);
    ~ScopedSmallFilesystem();
    ScopedSmallFilesystem(const ScopedSmallFilesystem &) = delete;
    ScopedSmallFilesystem &operator=(const ScopedSmallFilesystem &) = delete;

    bool isMounted() const { return mMounted; }
    QString reason() const { return mReason; }

    // Writes a file of filler bytes until the filesystem has no space left.
    // Returns the number of bytes written.
    qint64 fill(const QString &path) const;

private:
    QString mFolder;
    QString mReason;
    bool mMounted = false;
};

// Makes an existing folder read-only for this process: permission bits for
// an ordinary user, a read-only bind mount for root (who ignores the bits).
// The bits are no fault for code that sets its own folder's permissions
// (the program makes its data folder 0700): see enterReadOnlyFolder.
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder(const QString &folder);
    ~ScopedReadOnlyFolder();
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder &) = delete;
    ScopedReadOnlyFolder &operator=(const ScopedReadOnlyFolder &) = delete;

    bool isReadOnly() const { return mReadOnly; }
    QString reason() const { return mReason; }

private:
    QString mFolder;
    QString mReason;
    bool mReadOnly = false;
    bool mMounted = false;
};

// For a helper process that stands for the program, first thing in its
// main (while it has one thread): a mount namespace of its own where
// `folder` is a read-only mount, which no chmod makes writable. An ordinary
// user gets a user namespace too, keeping the uid and no capabilities.
// Returns why it could not, or an empty string.
QString enterReadOnlyFolder(const QString &folder);

// Writes past a size into a folder fail, in one of the two ways above: a
// file size limit for the process, or the folder made a small filesystem
// (root only; check isActive() and skip with reason() when it is false).
class ScopedFailingWrites
{
public:
    enum Kind { FileSizeLimit, FullFilesystem };
    ScopedFailingWrites(Kind kind, const QString &folder, int kibibytes);
    ScopedFailingWrites(const ScopedFailingWrites &) = delete;
    ScopedFailingWrites &operator=(const ScopedFailingWrites &) = delete;

    bool isActive() const;
    QString reason() const;

private:
    std::unique_ptr<ScopedFileSizeLimit> mLimit;
    std::unique_ptr<ScopedSmallFilesystem> mSmall;
};
