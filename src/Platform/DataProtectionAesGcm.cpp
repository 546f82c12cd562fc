/*
 * Seals and opens small values with AES-256-GCM through OpenSSL. Both protect() and unprotect()
 * get the key from loadKey(), which reads it from the key file on each call and creates that file
 * when it is missing; unprotect() checks for the file first so that it does not trigger the
 * creation. protect() joins nonce, cipher text and tag into one array, and unprotect() cuts them
 * apart by the same fixed sizes. Results are built in local arrays and assigned to *out as the
 * last step, which keeps *out untouched on failure.
 */
#include "Platform/DataProtectionAesGcm.h"

#include "Platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Creates the key file with O_EXCL so two processes starting together agree
// on one key: the loser reads the winner's file.
bool createKeyFile(const QString &path)
{
    unsigned char key[kKeySize];
    if (RAND_bytes(key, kKeySize) != 1)
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    bool ok = ::write(fd, key, kKeySize) == kKeySize;
    OPENSSL_cleanse(key, kKeySize);
    // fsync stands first in the condition so that it runs even after a failed write; the key
    // should be on disk before anything is sealed with it.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // A partly written file would be found by the next loadKey() and fail its size check each
    // time, so it is removed to let a later call start over.
    if (!ok)
        ::unlink(native.constData());
    return ok;
}
}  // namespace

QString AesGcmDataProtection::keyFilePath()
{
    return AppPaths::dataDir() + QStringLiteral("/protect.key");
}

bool AesGcmDataProtection::loadKey(QByteArray *key)
{
    // Shared by all objects of the class, so threads of this process take turns at creating and
    // reading the file; O_EXCL settles it between processes.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    const QString path = keyFilePath();
    if (!QFile::exists(path)) {
        // If the folder cannot be made, the open in createKeyFile() fails and this returns false.
        AppPaths::makePrivateFolder(AppPaths::dataDir());
        if (!createKeyFile(path))
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A key that others can read protects nothing; refuse to use it.
    struct stat st
    {};
    // Examines the open handle rather than the path, so the answer holds for the very file that is
    // read next.
    if (::fstat(file.handle(), &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0
        || st.st_uid != ::getuid())
        return false;
    *key = file.read(kKeySize + 1);
    // One byte more than the key was asked for, so a file that is too long shows up as 33 bytes
    // and is refused just like a short one.
    return key->size() == kKeySize;
}

bool AesGcmDataProtection::protect(const QByteArray &plain, QByteArray *out)
{
    QByteArray key;
    if (!loadKey(&key))
        return false;
    // GCM must not use a nonce twice with one key, so each call draws a new one. Sealing the same
    // value twice therefore gives different results.
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceSize) != 1)
        return false;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    // GCM output is as long as its input; the extra room is cut off by the resize below. A 20-byte
    // value ends up as 12 + 20 + 16 = 48 bytes.
    QByteArray cipher(plain.size() + kKeySize, '\0');
    int length = 0;
    int total = 0;
    auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    auto *n = reinterpret_cast<const unsigned char *>(nonce.constData());
    // The cipher is chosen first, then the nonce length, and only then are key and nonce set,
    // because the nonce is read with the length in force at that moment.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, n) != 1)
        return false;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &length,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size())
        != 1)
        return false;
    total = length;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + total,
                            &length)
        != 1)
        return false;
    total += length;
    cipher.resize(total);
    QByteArray tag(kTagSize, '\0');
    // The tag covers the whole message, so it can be fetched only after EVP_EncryptFinal_ex.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        return false;
    *out = nonce + cipher + tag;
    return true;
}

bool AesGcmDataProtection::unprotect(const QByteArray &sealed, QByteArray *out)
{
    // An empty value seals to exactly 28 bytes, nonce and tag alone; anything shorter cannot be
    // split.
    if (sealed.size() < kNonceSize + kTagSize)
        return false;
    // Never create a key to open something: a missing key means the value
    // came from another account or installation.
    if (!QFile::exists(keyFilePath()))
        return false;
    QByteArray key;
    if (!loadKey(&key))
        return false;
    const QByteArray nonce = sealed.left(kNonceSize);
    QByteArray tag = sealed.right(kTagSize);
    const QByteArray cipher = sealed.mid(kNonceSize, sealed.size() - kNonceSize - kTagSize);

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    QByteArray plain(cipher.size() + kKeySize, '\0');
    int length = 0;
    int total = 0;
    auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    auto *n = reinterpret_cast<const unsigned char *>(nonce.constData());
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k, n) != 1)
        return false;
    // The bytes written here are not yet authenticated, so they stay in the local array until the
    // final step has accepted the tag.
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &length,
                          reinterpret_cast<const unsigned char *>(cipher.constData()),
                          cipher.size())
        != 1)
        return false;
    total = length;
    // Has to come before EVP_DecryptFinal_ex, which compares this tag with the one it computed.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        return false;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + total,
                            &length)
        != 1)
        return false;  // wrong key or tampered value
    total += length;
    plain.resize(total);
    *out = plain;
    return true;
}
