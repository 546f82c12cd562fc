#pragma once

#include <QLibrary>
#include <QMutex>
#include <QString>

// The speech-recognition SDK library, loaded at run time. Every entry point
// answers 0 (or sets its error code to 0) on success.
class SpeechSdk
{
public:
    using LoginFunc = int (*)(const char *user, const char *password, const char *params);
    using LogoutFunc = int (*)();
    using UploadDataFunc = const char *(*)(const char *dataName, void *data, unsigned int length,
                                           const char *params, int *errorCode);
    using SessionBeginFunc = const char *(*)(const char *grammar, const char *params,
                                             int *errorCode);
    using SessionEndFunc = int (*)(const char *sessionId, const char *hints);
    using AudioWriteFunc = int (*)(const char *sessionId, const void *data, unsigned int length,
                                   int audioStatus, int *endpointStatus, int *resultStatus);
    using GetResultFunc = const char *(*)(const char *sessionId, int *resultStatus, int waitTime,
                                          int *errorCode);
    using GetParamFunc = int (*)(const char *sessionId, const char *name, char *value,
                                 unsigned int *length);

    // Loads the library (a file name or path, as QLibrary takes it) once;
    // later calls answer the first outcome. True when all eight entry points
    // resolved.
    bool load(const QString &fileName);
    bool isLoaded() const { return mLoaded; }
    QString errorString() const { return mError; }

    LoginFunc login = nullptr;
    LogoutFunc logout = nullptr;
    UploadDataFunc uploadData = nullptr;
    SessionBeginFunc sessionBegin = nullptr;
    SessionEndFunc sessionEnd = nullptr;
    AudioWriteFunc audioWrite = nullptr;
    GetResultFunc getResult = nullptr;
    GetParamFunc getParam = nullptr;

private:
    QMutex mMutex;
    QLibrary mLibrary;
    bool mTried = false;
    bool mLoaded = false;
    QString mError;
};
