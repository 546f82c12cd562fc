/*
 * Loads a shared library once and fills the function pointers from it by name. The first call
 * decides the outcome under the mutex, and later calls return it without another try, whatever
 * file name they pass.
 */
#include "Platform/SpeechSdk.h"

#include <QMutexLocker>

namespace {
template <typename F>
bool resolve(QLibrary &library, const char *name, F *target, QString *error)
{
    *target = reinterpret_cast<F>(library.resolve(name));
    if (!*target)
        *error = QStringLiteral("missing entry point ") + QLatin1String(name);
    return *target != nullptr;
}
}  // namespace

bool SpeechSdk::load(const QString &fileName)
{
    QMutexLocker locker(&mMutex);
    if (mTried)
        return mLoaded;
    mTried = true;
    mLibrary.setFileName(fileName);
    if (!mLibrary.load()) {
        mError = mLibrary.errorString();
        return false;
    }
    // The chain stops at the first name that does not resolve, so mError names that one and the
    // pointers after it keep their null default.
    mLoaded = resolve(mLibrary, "MSPLogin", &login, &mError)
              && resolve(mLibrary, "MSPLogout", &logout, &mError)
              && resolve(mLibrary, "MSPUploadData", &uploadData, &mError)
              && resolve(mLibrary, "QISRSessionBegin", &sessionBegin, &mError)
              && resolve(mLibrary, "QISRSessionEnd", &sessionEnd, &mError)
              && resolve(mLibrary, "QISRAudioWrite", &audioWrite, &mError)
              && resolve(mLibrary, "QISRGetResult", &getResult, &mError)
              && resolve(mLibrary, "QISRGetParam", &getParam, &mError);
    return mLoaded;
}
