#pragma once

#include "WidgetPresenter/MenuView.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QVariant>

class QThread;

// A tray panel that records every operation its presenter calls, in order, with its arguments.
class FakeMenuView : public MenuView
{
public:
    struct Call
    {
        QString name;
        QVariantList args;
    };

    FakeMenuView();
    virtual ~FakeMenuView() = default;

    QList<Call> calls() const;
    QStringList names() const;
    int count(const QString &name) const;
    QList<QVariantList> argsOf(const QString &name) const;
    // The arguments of the last call of that name; empty when there was none.
    QVariantList lastArgs(const QString &name) const;
    void clear();
    // Calls that came from a thread other than the one that made the fake.
    int offThreadCalls() const;
    // What an operation that returns a value gives back (default: 0, false, empty).
    void setAnswer(const QString &name, const QVariant &value);

    void setDictationLanguage(int index) override;
    void setTranslateSrcLanguage(int index) override;
    void setTranslateTarLanguage(int index) override;
    void setCheckVoiceTranslateMode(bool on) override;
    void setTextTranslateLanguage(int index) override;
    void setCheckTextTranslateMode(bool on) override;
    void setReservedOption(int value) override;
    bool hideView() override;
    void showView() override;
    void setDeviceName(QString name) override;
    void showMessage(QString text) override;
    void setWebsite(QString url) override;

private:
    void record(const QString &name, const QVariantList &args);
    QVariant answer(const QString &name) const;

    mutable QMutex mMutex;
    QThread *mThread;
    QList<Call> mCalls;
    QHash<QString, QVariant> mAnswers;
    int mOffThread = 0;
};
