// The settings file and the habit file as they are found on disk.
#include "FuzzSupport.h"
#include "Utils/PreferencesUtils.h"

#include <QFile>

namespace {

// Replaces the whole file; the QFile destructor flushes and closes it on return, so a reader that
// opens the path next finds the bytes.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    // Must follow init(), which points the data root at a temporary folder, because put()
    // truncates whatever these paths name.
    put(PreferencesUtils::preferencesFilePath(), bytes);
    put(PreferencesUtils::habitFilePath(), bytes);
    bool readable = false;
    PreferencesUtils::getInstance()->getUserPreferences(&readable);
    PreferencesUtils::getInstance()->getUserHabits();
    PreferencesUtils::getInstance()->takeEarlyReports();
    return 0;
}
