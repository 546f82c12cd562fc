/*
 * Stands in for the tray panel in tests by logging operations instead of showing them. Each view
 * operation goes through record() into mCalls, from which the query methods build copies for the
 * test; hideView() also returns a value, taken from what setAnswer() stored. The mutex is not
 * recursive and the helpers lock it themselves, so none of them may be called while it is held.
 */
#include "FakeMenuView.h"

#include <QMutexLocker>
#include <QThread>

FakeMenuView::FakeMenuView() : mThread(QThread::currentThread()) {}

// The lock covers both the counter and the log, since calls may arrive from several threads at
// once.
void FakeMenuView::record(const QString &name, const QVariantList &args)
{
    QMutexLocker locker(&mMutex);
    if (QThread::currentThread() != mThread)
        ++mOffThread;
    mCalls.append({name, args});
}

// An unset name gives an invalid QVariant, which hideView() reads as false.
QVariant FakeMenuView::answer(const QString &name) const
{
    QMutexLocker locker(&mMutex);
    return mAnswers.value(name);
}

QList<FakeMenuView::Call> FakeMenuView::calls() const
{
    QMutexLocker locker(&mMutex);
    return mCalls;
}

QStringList FakeMenuView::names() const
{
    QMutexLocker locker(&mMutex);
    QStringList out;
    for (const Call &c : mCalls)
        out << c.name;
    return out;
}

// Leaves the locking to names(); taking the mutex here too would deadlock.
int FakeMenuView::count(const QString &name) const
{
    return names().count(name);
}

QList<QVariantList> FakeMenuView::argsOf(const QString &name) const
{
    QMutexLocker locker(&mMutex);
    QList<QVariantList> out;
    for (const Call &c : mCalls) {
        if (c.name == name)
            out << c.args;
    }
    return out;
}

QVariantList FakeMenuView::lastArgs(const QString &name) const
{
    const QList<QVariantList> all = argsOf(name);
    return all.isEmpty() ? QVariantList() : all.last();
}

// Empties only the log. Answers and the off-thread count carry over to the next phase of a test.
void FakeMenuView::clear()
{
    QMutexLocker locker(&mMutex);
    mCalls.clear();
}

int FakeMenuView::offThreadCalls() const
{
    QMutexLocker locker(&mMutex);
    return mOffThread;
}

void FakeMenuView::setAnswer(const QString &name, const QVariant &value)
{
    QMutexLocker locker(&mMutex);
    mAnswers.insert(name, value);
}

void FakeMenuView::setDictationLanguage(int index)
{
    record(QStringLiteral("setDictationLanguage"), {QVariant::fromValue(index)});
}

void FakeMenuView::setTranslateSrcLanguage(int index)
{
    record(QStringLiteral("setTranslateSrcLanguage"), {QVariant::fromValue(index)});
}

void FakeMenuView::setTranslateTarLanguage(int index)
{
    record(QStringLiteral("setTranslateTarLanguage"), {QVariant::fromValue(index)});
}

void FakeMenuView::setCheckVoiceTranslateMode(bool on)
{
    record(QStringLiteral("setCheckVoiceTranslateMode"), {QVariant::fromValue(on)});
}

void FakeMenuView::setTextTranslateLanguage(int index)
{
    record(QStringLiteral("setTextTranslateLanguage"), {QVariant::fromValue(index)});
}

void FakeMenuView::setCheckTextTranslateMode(bool on)
{
    record(QStringLiteral("setCheckTextTranslateMode"), {QVariant::fromValue(on)});
}

void FakeMenuView::setReservedOption(int value)
{
    record(QStringLiteral("setReservedOption"), {QVariant::fromValue(value)});
}

// The one operation here with a result. It is logged before the answer is fetched, so the call
// shows up even when no answer was set.
bool FakeMenuView::hideView()
{
    record(QStringLiteral("hideView"), {});
    return answer(QStringLiteral("hideView")).toBool();
}

void FakeMenuView::showView()
{
    record(QStringLiteral("showView"), {});
}

void FakeMenuView::setDeviceName(QString name)
{
    record(QStringLiteral("setDeviceName"), {QVariant::fromValue(name)});
}

void FakeMenuView::showMessage(QString text)
{
    record(QStringLiteral("showMessage"), {QVariant::fromValue(text)});
}

void FakeMenuView::setWebsite(QString url)
{
    record(QStringLiteral("setWebsite"), {QVariant::fromValue(url)});
}
