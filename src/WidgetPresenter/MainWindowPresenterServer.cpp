// The main controller's side towards the application server: the named
// operations of the server session it owns, the network proxy and the
// user-word upload.
#include "WidgetPresenter/MainWindowPresenter.h"

#include "Platform/AppPaths.h"
#include "Server/ServerSession.h"
#include "SpeechRec/SpeechRecognition.h"
#include "Utils/CommonUtils.h"
#include "WidgetPresenter/MainWindowView.h"
#include "WidgetPresenter/SpeechEngines.h"

#include <QDebug>
#include <QNetworkProxy>

namespace {

// Writes the text just as it is given; without noquote, QDebug would put a QString in quotation
// marks and escape its special characters.
void logLine(const QString &text)
{
    qDebug().noquote().nospace() << text;
}

}  // namespace

// Needs mServerSession to exist already, and is meant to run once per session: a second call would
// double the connections made here, so that one offered update, for example, would show its page
// twice.
void MainWindowPresenter::connectServerSession()
{
    ServerSession *s = mServerSession;
    // Joined signal to signal, so the rest of the program can listen to the presenter and need not
    // know the session.
    connect(s, &ServerSession::signalAppVersion, this, &MainWindowPresenter::signalAppVersion);
    connect(s, &ServerSession::signalLocalIpId, this, &MainWindowPresenter::signalLocalIpId);
    // Kept in the record, stored with its next save.
    connect(s, &ServerSession::signalLocalIpId, this,
            [this] { mUserPreferences.saveIpAddress = 1; });
    connect(s, &ServerSession::signalDirectUIsToInput, this,
            &MainWindowPresenter::signalDirectUIsToInput);
    // The start of the heartbeat makes a round trip: the session's signal is raised again as the
    // presenter's own, and that one calls startHeartbeat. Raising the presenter's signal therefore
    // starts the heartbeat as well. startHeartbeat must not raise the session's signal itself, or
    // the two connections would call each other without end.
    connect(s, &ServerSession::signalStartHeartbeat, this,
            &MainWindowPresenter::signalStartHeartbeat);
    connect(this, &MainWindowPresenter::signalStartHeartbeat, s, &ServerSession::startHeartbeat);
    connect(s, &ServerSession::signalCalendarPhrases, this,
            [this](const CalendarPhrases &phrases) { mView->setCalendarPhrases(phrases); });
    // The text is set before the page is shown, so page 1 does not come up with the notes of an
    // earlier offer.
    connect(s, &ServerSession::signalUpdateOffered, this, [this](const QString &text) {
        mView->setUpdateContent(text);
        mView->showUpdateViewPage(1);
    });
    connect(s, &ServerSession::signalUpToDate, this, [this] { mView->showUpdateViewPage(0); });
    // The whole record is stored here, so a saveIpAddress set earlier by signalLocalIpId goes out
    // with the same save.
    connect(s, &ServerSession::signalOpenDelayStored, this, [this](int ms) {
        mUserPreferences.delayOpenDeviceTime = ms;
        savePreferences(mUserPreferences);
    });
}

// ---- the server session's named operations --------------------------------------------------

void MainWindowPresenter::getAppVersion()
{
    mServerSession->getAppVersion();
}

void MainWindowPresenter::checkNewestAppVersion()
{
    mServerSession->checkNewestAppVersion();
}

void MainWindowPresenter::onCheckVersion()
{
    mServerSession->onCheckVersion();
}

void MainWindowPresenter::getDeviceOpenTime()
{
    mServerSession->getDeviceOpenTime();
}

void MainWindowPresenter::onHttpError(const QString &url, QNetworkReply::NetworkError error)
{
    mServerSession->onHttpError(url, error);
}

// Besides telling the session, this keeps the network error in the tray status: added when the
// connection is lost, removed when it is back. setInternetState tells the session alone and leaves
// the tray as it is.
void MainWindowPresenter::onInternetStateChange(bool state)
{
    mServerSession->onInternetStateChange(state);
    if (state)
        removeErrorStatus(MainWindowView::NETWORK_ERROR);
    else
        addErrorStatus(MainWindowView::NETWORK_ERROR);
}

void MainWindowPresenter::setInternetState(bool reachable)
{
    mServerSession->setInternetState(reachable);
}

void MainWindowPresenter::onTimerHttpController()
{
    mServerSession->onTimerHttpController();
}

void MainWindowPresenter::onTimerHeartbeat()
{
    mServerSession->onTimerHeartbeat();
}

// Only the session is told. checkUpdate in the settings record keeps its value, while
// onCheckUpdateHintOnOff changes both.
void MainWindowPresenter::recvUpdataSignalNoUpdata()
{
    mServerSession->setVersionChecks(false);
}

QString MainWindowPresenter::updateText(const QString &heading, const VersionInfo &info)
{
    return ServerSession::updateText(heading, info);
}

QString MainWindowPresenter::trimFlashId(const QString &id)
{
    return ServerSession::trimFlashId(id);
}

void MainWindowPresenter::onUpdateWords()
{
    SpeechRecognition::getInstance()->updateUserWordsFromFile(
        AppPaths::programDir() + QStringLiteral("/res/userwords.txt"));
}

// ---- network proxy --------------------------------------------------------------------------

int MainWindowPresenter::proxyPort(const QString &text)
{
    // toInt clears ok for empty text, for anything that is not a decimal number and for a number
    // too large for an int. So " 8080 " gives 8080, while "", "80a", "0" and "70000" all give -1.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535 ? port : -1;
}

// Turns the port text into a number for the other overload. Text that is no usable port arrives
// there as -1, which matters for types 1 and 2 only.
void MainWindowPresenter::setNetworkProxy(int type, const QString &address, const QString &port,
                                          const QString &realm, const QString &userName,
                                          const QString &password)
{
    setNetworkProxy(type, address, proxyPort(port), realm, userName, password);
}

// Builds one QNetworkProxy from the type (0 none, 1 HTTP, 2 SOCKS5, any other Qt's default) and
// hands it to the HTTP client and the speech engines alike. The realm has no name here because
// QNetworkProxy has no place for it.
void MainWindowPresenter::setNetworkProxy(int type, const QString &address, int port,
                                          const QString &, const QString &userName,
                                          const QString &password)
{
    QNetworkProxy proxy;
    // Becomes false for type 0 alone. It stays true for a proxy without a usable port, so the
    // clients are not told to go out directly.
    bool enabled = true;
    if (type == 0) {
        proxy.setType(QNetworkProxy::NoProxy);
        enabled = false;
    } else if (type == 1 || type == 2) {
        proxy.setType(type == 1 ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy);
        proxy.setHostName(address);
        proxy.setUser(userName);
        proxy.setPassword(password);
        // Checked again because callers can reach this overload with a number of their own.
        // Without the check the cast would wrap round: 70000 would become port 4464.
        const bool usable = port >= 1 && port <= 65535;
        // Without a port the proxy stays chosen with port 0, which the
        // network clients refuse: nothing goes out past the proxy the user asked for.
        proxy.setPort(usable ? static_cast<quint16>(port) : 0);
        if (!usable) {
            logLine(QStringLiteral(
                "setNetworkProxy: the proxy port is not 1 to 65535, nothing is sent until it is"));
            // Each settings broadcast comes through here again, so the flag keeps the user from
            // being told of the same bad port every time. It is set before the message is shown,
            // so that a call made while the message is open does not show another.
            if (!mProxyPortTold) {
                mProxyPortTold = true;
                mView->showMessage(
                    tr("The proxy port must be a number from 1 to 65535. Nothing is sent until it "
                       "is corrected in the proxy settings."));
            }
        }
    } else {
        // Leaves the choice to the proxy set for the whole application in Qt.
        proxy.setType(QNetworkProxy::DefaultProxy);
    }
    // Once a usable choice has been made, a later bad port is told to the user again.
    if (!HttpRequest::isUnusableProxy(proxy))
        mProxyPortTold = false;
    HttpRequest::getInstance()->setProxy(enabled, proxy);
    for (SpeechEngine *engine : SpeechEngines::all())
        engine->setProxy(enabled, proxy);
}

// Only stores; the proxy is applied when the settings broadcast reaches onPreferencesChange. The
// port is kept as the text typed and is judged by proxyPort at that point. Just the fields of the
// chosen type are overwritten, so a user who changes from HTTP to SOCKS5 and back finds the HTTP
// entries again, and types 0 and 3 change nothing but pType.
void MainWindowPresenter::saveNetworkProxySetting(int type, const QString &address,
                                                  const QString &port, const QString &realm,
                                                  const QString &userName, const QString &password)
{
    // The record holds the credentials' Base64 form; the settings layer
    // protects them in the file.
    const QString storedUser = userName.isEmpty() ? QString() : encodeBase64(userName);
    const QString storedPassword = password.isEmpty() ? QString() : encodeBase64(password);
    mUserPreferences.pType = type;
    if (type == 1) {
        mUserPreferences.httpHost = address;
        mUserPreferences.httpPort = port;
        mUserPreferences.httpRealm = realm;
        mUserPreferences.httpUn = storedUser;
        mUserPreferences.httpPw = storedPassword;
    } else if (type == 2) {
        mUserPreferences.socks5Host = address;
        mUserPreferences.socks5Port = port;
        mUserPreferences.socks5Un = storedUser;
        mUserPreferences.socks5Pw = storedPassword;
    }
    savePreferences(mUserPreferences);
}

// Fills the fields by a direct call, so they are right even if the view does not report the
// selection as a change.
void MainWindowPresenter::showNetworkProxySetting()
{
    const int type = mUserPreferences.pType;
    mView->setProxyType(type);
    onChangeProxyType(type);
}

// Shows the stored entries of the type being looked at; nothing is stored or applied. What was
// typed into the fields but not saved is replaced.
void MainWindowPresenter::onChangeProxyType(int type)
{
    // A copy: the view's answers may store new settings meanwhile.
    const UserPreferences p = mUserPreferences;
    if (type == 1) {
        mView->setProxyPort(p.httpPort);
        mView->setProxyIPAddress(p.httpHost);
        mView->setProxyUserName(decodeBase64(p.httpUn));
        mView->setProxyPassword(decodeBase64(p.httpPw));
        mView->setProxyRealm(p.httpRealm);
    } else if (type == 2) {
        mView->setProxyPort(p.socks5Port);
        mView->setProxyIPAddress(p.socks5Host);
        mView->setProxyUserName(decodeBase64(p.socks5Un));
        mView->setProxyPassword(decodeBase64(p.socks5Pw));
        // The record has no realm for SOCKS5 here, so the field is emptied, or the HTTP realm
        // would stay on show.
        mView->setProxyRealm(QString());
    } else {
        // Only the fields on the page are emptied; the stored HTTP and SOCKS5 entries stay in the
        // record.
        mView->setProxyPort(QString());
        mView->setProxyIPAddress(QString());
        mView->setProxyUserName(QString());
        mView->setProxyPassword(QString());
        mView->setProxyRealm(QString());
    }
}
