#include "Platform/AccessibleCaret.h"

#include "Platform/SessionBusNames.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QThread>

#include <chrono>

namespace {

const QString kEventObject = QStringLiteral("org.a11y.atspi.Event.Object");
const QString kEventFocus = QStringLiteral("org.a11y.atspi.Event.Focus");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
// The multi-line bit of an object's state set.
constexpr int kStateMultiLine = 17;
// The role of a field that hides what is typed (GTK, Qt, LibreOffice and
// the browsers give it to a password field).
constexpr uint kRolePasswordText = 40;
constexpr uint kScreenCoordinates = 0;
// A hung application costs the worker this much per question, never the caller.
constexpr int kCallTimeoutMs = 250;
// Without a bus, look for one again at most this often.
constexpr int kRetryMs = 2000;

QAtomicInt gConnections;

bool isReply(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

class AccessibleCaretWorker : public QObject
{
    Q_OBJECT
public:
    explicit AccessibleCaretWorker(AccessibleCaret *owner)
        : mOwner(owner)
        , mBusName(QStringLiteral("voxmira-a11y-%1").arg(gConnections.fetchAndAddRelaxed(1)))
    {
    }

public slots:
    // Asked by a caller: the focused object's caret as it is now.
    void refresh()
    {
        {
            std::lock_guard<std::mutex> lock(mOwner->mMutex);
            mOwner->mAsked = false;
        }
        if (!connectBus()) {
            mOwner->publish(false, {});
            return;
        }
        query();
    }

    // Asked by a caller: whether the focused object is a password field.
    void checkPassword(quint64 question)
    {
        mOwner->publishPassword(question, connectBus() && !mService.isEmpty() && isPasswordField());
    }

    void shutDown()
    {
        if (mConnected)
            QDBusConnection::disconnectFromBus(mBusName);
        mConnected = false;
    }

private slots:
    void onStateChanged(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        if (args.size() < 2 || args.at(0).toString() != QLatin1String("focused"))
            return;
        if (args.at(1).toInt() == 1) {
            follow(message.service(), message.path());
        } else if (message.service() == mService && message.path() == mPath) {
            mService.clear();
            mPath.clear();
            mOwner->publish(false, {});
        }
    }

    void onFocus(const QDBusMessage &message) { follow(message.service(), message.path()); }

    void onCaretMoved(const QDBusMessage &message)
    {
        // A caret moves in the focused object; one moving elsewhere is a
        // program changing text the user is not in, unless no focus was seen
        // yet (the focus came before we listened).
        if (mService.isEmpty() || (message.service() == mService && message.path() == mPath))
            follow(message.service(), message.path());
    }

private:
    void follow(const QString &service, const QString &path)
    {
        if (service != mService || path != mPath)
            mOneLine = -1;
        mService = service;
        mPath = path;
        query();
    }

    bool connectBus()
    {
        if (mConnected) {
            if (QDBusConnection(mBusName).isConnected())
                return true;
            // The bus went away (the session ended or the launcher restarted).
            shutDown();
            mService.clear();
            mPath.clear();
            mPids.clear();
        }
        if (mTried.isValid() && mTried.elapsed() < kRetryMs)
            return false;
        mTried.start();

        const QString session = SessionBusNames::sessionBusAddress();
        if (session.isEmpty())
            return false;
        const QString sessionName = mBusName + QStringLiteral("-session");
        QString address;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(session, sessionName);
            if (bus.isConnected()) {
                const QDBusMessage reply =
                    bus.call(QDBusMessage::createMethodCall(
                                 QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                 QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                             QDBus::Block, kCallTimeoutMs);
                if (isReply(reply) && !reply.arguments().isEmpty())
                    address = reply.arguments().constFirst().toString();
            }
        }
        QDBusConnection::disconnectFromBus(sessionName);
        if (address.isEmpty())
            return false;

        QDBusConnection bus = QDBusConnection::connectToBus(address, mBusName);
        if (!bus.isConnected()) {
            QDBusConnection::disconnectFromBus(mBusName);
            return false;
        }
        bus.connect(QString(), QString(), kEventObject, QStringLiteral("StateChanged"), this,
                    SLOT(onStateChanged(QDBusMessage)));
        bus.connect(QString(), QString(), kEventObject, QStringLiteral("TextCaretMoved"), this,
                    SLOT(onCaretMoved(QDBusMessage)));
        bus.connect(QString(), QString(), kEventFocus, QStringLiteral("Focus"), this,
                    SLOT(onFocus(QDBusMessage)));
        // Applications send only the events someone registered for.
        for (const char *event :
             {"object:state-changed:focused", "object:text-caret-moved", "focus:"})
            registerEvent(bus, QString::fromLatin1(event));
        mConnected = true;
        return true;
    }

    void registerEvent(QDBusConnection &bus, const QString &event)
    {
        auto call = [&](const QVariantList &args) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"),
                QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            message.setArguments(args);
            return isReply(bus.call(message, QDBus::Block, kCallTimeoutMs));
        };
        // Registries before 2.40 take the event name alone.
        if (!call({event, QStringList(), QString()}))
            call({event});
    }

    QDBusMessage ask(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(mService, mPath, interface, method);
        message.setArguments(args);
        return QDBusConnection(mBusName).call(message, QDBus::Block, kCallTimeoutMs);
    }

    bool isPasswordField()
    {
        const QDBusMessage role = ask(kAccessible, QStringLiteral("GetRole"));
        if (isReply(role) && !role.arguments().isEmpty()
            && role.arguments().constFirst().toUInt() == kRolePasswordText)
            return true;
        // A browser's input field names its type among its attributes.
        const QDBusMessage reply = ask(kAccessible, QStringLiteral("GetAttributes"));
        if (!isReply(reply) || reply.arguments().isEmpty())
            return false;
        const QVariant value = reply.arguments().constFirst();
        if (!value.canConvert<QDBusArgument>())
            return false;
        QMap<QString, QString> attributes;
        value.value<QDBusArgument>() >> attributes;
        return attributes.value(QStringLiteral("text-input-type")) == QLatin1String("password");
    }

    // One character's box; empty when the application has none for it (Qt
    // has none past the last character).
    QRect characterExtents(int offset)
    {
        const QDBusMessage reply = ask(kText, QStringLiteral("GetCharacterExtents"),
                                       {offset, QVariant::fromValue(kScreenCoordinates)});
        const QVariantList out = reply.arguments();
        if (!isReply(reply) || out.size() < 4)
            return QRect();
        const QRect box(out.at(0).toInt(), out.at(1).toInt(), out.at(2).toInt(), out.at(3).toInt());
        return box.height() > 0 ? box : QRect();
    }

    QRect objectExtents()
    {
        const QDBusMessage reply = ask(kComponent, QStringLiteral("GetExtents"),
                                       {QVariant::fromValue(kScreenCoordinates)});
        if (!isReply(reply) || reply.arguments().isEmpty())
            return QRect();
        const QVariant value = reply.arguments().constFirst();
        if (!value.canConvert<QDBusArgument>())
            return QRect();
        int x = 0, y = 0, w = 0, h = 0;
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginStructure();
        argument >> x >> y >> w >> h;
        argument.endStructure();
        return h > 0 ? QRect(x, y, w, h) : QRect();
    }

    // Whether the focused object holds one line of text only, asked once per
    // object; not known (no answer yet) counts as more than one line.
    bool isOneLine()
    {
        if (mOneLine < 0) {
            const QDBusMessage reply = ask(kAccessible, QStringLiteral("GetState"));
            QList<uint> states;
            if (isReply(reply) && !reply.arguments().isEmpty()) {
                const QVariant value = reply.arguments().constFirst();
                if (value.canConvert<QDBusArgument>())
                    value.value<QDBusArgument>() >> states;
            }
            if (!states.isEmpty())
                mOneLine = (states.constFirst() & (1u << kStateMultiLine)) ? 0 : 1;
        }
        return mOneLine == 1;
    }

    // A field of one line draws it in its middle. Qt's line edit reports its
    // characters from the top of its text margins instead, so a box placed
    // below that bar would cover the lower part of the line.
    QRect onTheDrawnLine(QRect bar)
    {
        if (!isOneLine())
            return bar;
        const QRect object = objectExtents();
        // A bar outside its object, or an object with room for a second line,
        // is left as reported.
        if (object.isNull() || bar.top() < object.top() || bar.bottom() > object.bottom()
            || object.height() >= 2 * bar.height())
            return bar;
        bar.moveTop(object.top() + (object.height() - bar.height() + 1) / 2);
        return bar;
    }

    qint64 processOf(const QString &service)
    {
        auto known = mPids.constFind(service);
        if (known != mPids.constEnd())
            return known.value();
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        message.setArguments({service});
        const QDBusMessage reply =
            QDBusConnection(mBusName).call(message, QDBus::Block, kCallTimeoutMs);
        const qint64 pid = isReply(reply) && !reply.arguments().isEmpty()
                               ? reply.arguments().constFirst().toLongLong()
                               : 0;
        mPids.insert(service, pid);
        return pid;
    }

    void query()
    {
        if (mService.isEmpty()) {
            mOwner->publish(false, {});
            return;
        }
        // The caret offset is a property of the text interface; an object
        // without text answers an error: no caret.
        const QDBusMessage reply =
            ask(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {kText, QStringLiteral("CaretOffset")});
        if (!isReply(reply) || reply.arguments().isEmpty()) {
            mOwner->publish(false, {});
            return;
        }
        QVariant value = reply.arguments().constFirst();
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        bool isNumber = false;
        const int offset = value.toInt(&isNumber);
        if (!isNumber) {
            mOwner->publish(false, {});
            return;
        }
        if (offset < 0) {
            mOwner->publish(false, {});
            return;
        }
        // The caret stands at the left edge of the character after it; at the
        // end of the text, at the right edge of the last one; in an empty
        // field, at the field's left edge.
        QRect bar;
        const QRect at = characterExtents(offset);
        if (!at.isNull()) {
            bar = onTheDrawnLine(QRect(at.x(), at.y(), 1, at.height()));
        } else if (const QRect before = offset > 0 ? characterExtents(offset - 1) : QRect();
                   !before.isNull()) {
            bar =
                onTheDrawnLine(QRect(before.x() + before.width(), before.y(), 1, before.height()));
        } else if (const QRect object = objectExtents(); !object.isNull()) {
            bar = QRect(object.x(), object.y(), 1, object.height());
        }
        if (bar.isNull()) {
            mOwner->publish(false, {});
            return;
        }
        AccessibleCaret::Caret caret;
        caret.rect = bar;
        caret.pid = processOf(mService);
        mOwner->publish(true, caret);
    }

    AccessibleCaret *mOwner;
    const QString mBusName;
    bool mConnected = false;
    QElapsedTimer mTried;
    QString mService;
    QString mPath;
    int mOneLine = -1;  // isOneLine of the object at mPath; -1 until asked
    QHash<QString, qint64> mPids;
};

AccessibleCaret::AccessibleCaret() : mThread(new QThread), mWorker(new AccessibleCaretWorker(this))
{
    mThread->setObjectName(QStringLiteral("AccessibleCaret"));
    mWorker->moveToThread(mThread);
    mThread->start();
    // Connect now, so focus changes are followed before the first question.
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAsked = true;
    }
    QMetaObject::invokeMethod(mWorker, "refresh", Qt::QueuedConnection);
}

AccessibleCaret::~AccessibleCaret()
{
    QMetaObject::invokeMethod(mWorker, "shutDown", Qt::BlockingQueuedConnection);
    mThread->quit();
    mThread->wait();
    delete mWorker;
    delete mThread;
}

bool AccessibleCaret::caret(Caret *caret, int waitMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const quint64 before = mAnswers;
    if (!mAsked) {
        mAsked = true;
        QMetaObject::invokeMethod(mWorker, "refresh", Qt::QueuedConnection);
    }
    mChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return mAnswers != before; });
    if (mHas && caret)
        *caret = mCaret;
    return mHas;
}

bool AccessibleCaret::focusIsPassword(int waitMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const quint64 question = ++mPasswordQuestions;
    AccessibleCaretWorker *worker = mWorker;
    QMetaObject::invokeMethod(
        mWorker, [worker, question] { worker->checkPassword(question); }, Qt::QueuedConnection);
    const bool answered = mChanged.wait_for(lock, std::chrono::milliseconds(waitMs),
                                            [&] { return mPasswordAnswered >= question; });
    return answered && mPassword;
}

void AccessibleCaret::publishPassword(quint64 question, bool password)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (question < mPasswordAnswered)
            return;
        mPasswordAnswered = question;
        mPassword = password;
    }
    mChanged.notify_all();
}

void AccessibleCaret::publish(bool has, const Caret &caret)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHas = has;
        mCaret = caret;
        ++mAnswers;
    }
    mChanged.notify_all();
}

#include "AccessibleCaret.moc"
