#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

class HttpRequest;
class RecordManager;

// Speech to text in one request: the whole utterance from start to stop is
// posted, signed, to "/api/stt" of the ZevazoViv service.
class ZevazoVivSTT : public QObject
{
    Q_OBJECT
public:
    explicit ZevazoVivSTT(QObject *parent = nullptr);

    // "<zevazovivStt base>/api/stt".
    static QString sttUrl();

    void start(const QString &lang);
    // Returns at once; the result follows when the service answers (at most 5000 ms).
    void stop();
    void toRec(const QByteArray &audio);
    QByteArray getJosonData(const QByteArray &audio);
    void parseResult(const QByteArray &reply);

signals:
    void signalBegin();
    void signalEnd();
    void signalResult(QString result);
    void signalError(int code, QString msg);
    void signalVolume(int volume);

public slots:
    void onAudioData(const QByteArray &data);

private:
    QString mLanguage;
    HttpRequest *mHttpRequest;
    RecordManager *mRecordManager;
    int mIsStart = 0;
    QByteArray mAudioData;
    QFile mFile;
};
