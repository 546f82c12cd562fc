#pragma once

#include <QString>

// The parameters of a REST recognition service ("/open/asr"), as a request
// address and as JSON text.
class RecognitionParams
{
public:
    RecognitionParams();

    void setCuid(const QString &cuid) { mCuid = cuid; }
    void setTaskId(int taskId) { mTaskId = taskId; }
    void setFormat(const QString &format) { mFormat = format; }
    void setAppId(int appId) { mAppId = appId; }
    void setApiKey(const QString &apiKey) { mApiKey = apiKey; }
    void setSecretKey(const QString &secretKey) { mSecretKey = secretKey; }
    void setId(const QString &id) { mId = id; }

    int getChunkSize() const { return mChunkSize; }
    // url + "?id=" + the percent-encoded id.
    QString getUrl() const;
    // Compact JSON of the seven parameters in key order.
    QString toJsonText() const;

private:
    QString mCuid;
    int mTaskId = 0;
    QString mFormat;
    int mAppId = 0;
    QString mApiKey;
    QString mSecretKey;
    QString mId;
    int mSampleRate = 16000;
    int mChunkSize = 320;
    QString mUrl;
};
