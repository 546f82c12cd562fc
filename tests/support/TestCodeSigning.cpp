/*
 * Builds two small certificate hierarchies with openssl and signs a hand-assembled PE file with
 * the leaf of either one. make has to succeed first, because signing looks for the leaf
 * certificates and keys in the directory that make remembers. Both hierarchies use the same
 * subject names, so a check has to look at keys, fingerprints or the chain to tell the publisher
 * from the look-alike.
 */
#include "TestCodeSigning.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace {

// Runs a tool to its end; a failed start, a crash, a non-zero exit code and more than 60 seconds
// all count as failure. output is written only on success, so after a failure the caller's array
// is unchanged.
bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote().nospace()
            << program << " failed: " << QString::fromLocal8Bit(process.readAllStandardError())
            << QString::fromLocal8Bit(process.readAllStandardOutput());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Replaces the file's content and treats a short write as failure. The QFile closes on return,
// which flushes its buffer before another program opens the file.
bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Stores value at offset in the little-endian order that PE headers use. T sets the width, so
// callers spell it out: put<quint16>(b, 0x44, 0x8664) writes the bytes 64 86. The range must
// already exist, since the array is not grown here.
template <typename T>
void put(QByteArray &b, int offset, T value)
{
    qToLittleEndian(value, b.data() + offset);
}

}  // namespace

bool TestCodeSigning::make(const QString &dir)
{
    mDir = dir;
    QDir().mkpath(dir);
    const QString codeExt = dir + QStringLiteral("/code.cnf");
    if (!writeFile(codeExt, "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                            "extendedKeyUsage=codeSigning\n"))
        return false;
    // Each CA gets its own key under the same name, so matching the issuer by name alone cannot
    // tell the two apart.
    for (const QString &name : {QStringLiteral("ca"), QStringLiteral("otherca")}) {
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  dir + QLatin1Char('/') + name + QStringLiteral(".key"), QStringLiteral("-out"),
                  dir + QLatin1Char('/') + name + QStringLiteral(".pem"), QStringLiteral("-days"),
                  QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Voxmira Test CA"), QStringLiteral("-addext"),
                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                  QStringLiteral("keyUsage=critical,keyCertSign")}))
            return false;
    }
    const QList<QPair<QString, QString>> leaves{
        {QStringLiteral("publisher"), QStringLiteral("ca")},
        {QStringLiteral("lookalike"), QStringLiteral("otherca")}};
    for (const auto &leaf : leaves) {
        const QString base = dir + QLatin1Char('/') + leaf.first;
        const QString ca = dir + QLatin1Char('/') + leaf.second;
        // First a key and a signing request, then the certificate that the leaf's CA issues from
        // it with the extensions in code.cnf. The || skips the second step when the first one
        // failed, as there would be no request to sign.
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                  QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  base + QStringLiteral(".key"), QStringLiteral("-out"),
                  base + QStringLiteral(".csr"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Voxmira Test Publisher")})
            || !run(QStringLiteral("openssl"),
                    {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     base + QStringLiteral(".csr"), QStringLiteral("-CA"),
                     ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                     ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), base + QStringLiteral(".pem"), QStringLiteral("-days"),
                     QStringLiteral("2"), QStringLiteral("-extfile"), codeExt}))
            return false;
    }
    QByteArray fingerprint;
    if (!run(QStringLiteral("openssl"),
             {QStringLiteral("x509"), QStringLiteral("-in"), dir + QStringLiteral("/publisher.pem"),
              QStringLiteral("-noout"), QStringLiteral("-fingerprint"), QStringLiteral("-sha256")},
             &fingerprint))
        return false;
    // openssl prints a label, '=' and hex pairs joined by colons. Taking the part after '=' and
    // dropping the newline and the 31 colons leaves 32 * 2 = 64 digits.
    mFingerprint = QString::fromLatin1(fingerprint)
                       .section(QLatin1Char('='), 1)
                       .trimmed()
                       .remove(QLatin1Char(':'));
    return mFingerprint.size() == 64;
}

QByteArray TestCodeSigning::unsignedProgram()
{
    // DOS stub pointing at a PE32+ header, one section of one "ret".
    QByteArray b(0x400, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    // The DOS header's last field holds the file offset of the PE signature, here directly behind
    // the 64-byte header.
    put<quint32>(b, 0x3c, 0x40);
    b.replace(0x40, 4, QByteArray("PE\0\0", 4));
    put<quint16>(b, 0x44, 0x8664);  // machine
    put<quint16>(b, 0x46, 1);       // sections
    put<quint16>(b, 0x54, 0xF0);    // optional header size
    put<quint16>(b, 0x56, 0x22);    // executable, large address aware
    // The optional header starts after the 4-byte signature and the 20-byte file header: 0x40 + 4
    // + 20 = 0x58. Offsets below are relative to it.
    const int o = 0x58;
    put<quint16>(b, o + 0, 0x20B);         // PE32+
    put<quint32>(b, o + 4, 0x200);         // size of code
    put<quint32>(b, o + 16, 0x1000);       // entry point
    put<quint32>(b, o + 20, 0x1000);       // base of code
    put<quint64>(b, o + 24, 0x140000000);  // image base
    put<quint32>(b, o + 32, 0x1000);       // section alignment
    put<quint32>(b, o + 36, 0x200);        // file alignment
    put<quint16>(b, o + 40, 6);            // OS version
    put<quint16>(b, o + 48, 6);            // subsystem version
    put<quint32>(b, o + 56, 0x2000);       // size of image
    put<quint32>(b, o + 60, 0x200);        // size of headers
    put<quint16>(b, o + 68, 2);            // GUI subsystem
    put<quint16>(b, o + 70, 0x8160);
    // Stack reserve and commit, then heap reserve and commit.
    put<quint64>(b, o + 72, 0x100000);
    put<quint64>(b, o + 80, 0x1000);
    put<quint64>(b, o + 88, 0x100000);
    put<quint64>(b, o + 96, 0x1000);
    put<quint32>(b, o + 108, 16);  // data directories
    // The section table follows the optional header, so this 0xF0 must equal the size stored at
    // 0x54: 0x58 + 0xF0 = 0x148.
    const int s = o + 0xF0;
    b.replace(s, 5, QByteArray(".text"));
    // The 0x200 file bytes from offset 0x200 are mapped at 0x1000, which is also the entry point,
    // so the program starts at the "ret" stored below. Moving the section means changing the entry
    // point and base of code too.
    put<quint32>(b, s + 8, 0x10);
    put<quint32>(b, s + 12, 0x1000);
    put<quint32>(b, s + 16, 0x200);
    put<quint32>(b, s + 20, 0x200);
    put<quint32>(b, s + 36, 0x60000020);
    b[0x200] = char(0xC3);
    return b;
}

bool TestCodeSigning::sign(const QString &in, const QString &out, bool trustedPublisher) const
{
    const QString base =
        mDir + (trustedPublisher ? QStringLiteral("/publisher") : QStringLiteral("/lookalike"));
    // A result of an earlier call is removed first, so that it cannot pass for the output of this
    // one.
    QFile::remove(out);
    return run(QStringLiteral("osslsigncode"),
               {QStringLiteral("sign"), QStringLiteral("-certs"), base + QStringLiteral(".pem"),
                QStringLiteral("-key"), base + QStringLiteral(".key"), QStringLiteral("-in"), in,
                QStringLiteral("-out"), out});
}

// Goes through files in the directory of make, because the signing tool reads and writes files.
// Both variants share program.exe as input but have their own output. A failure at any step gives
// an empty array.
QByteArray TestCodeSigning::signedProgram(bool trustedPublisher) const
{
    const QString in = mDir + QStringLiteral("/program.exe");
    const QString out =
        mDir
        + (trustedPublisher ? QStringLiteral("/signed.exe") : QStringLiteral("/lookalike.exe"));
    if (!writeFile(in, unsignedProgram()) || !sign(in, out, trustedPublisher))
        return QByteArray();
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
