#pragma once

#include "Platform/SingleInstance.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Finds, once, where Microsoft Office and WPS Office keep their word
// processor, spreadsheet and presentation programs, and starts them,
// Microsoft's first. On a Linux desktop the installed LibreOffice takes
// Microsoft's place and WPS Office for Linux that of WPS.
class OfficeUtils : public QObject, public SingleInstance<OfficeUtils>
{
    Q_OBJECT
public:
    static OfficeUtils *getInstance();

    bool hasOffice();
    bool openWord();
    bool openExcel();
    bool openPPT();

    void checkExistKingsoftOffice();
    void checkExistMicrosoftOffice();
    bool checkAppPaths();
    void refresh();

    static QString kingsoftKey();
    static QString microsoftKey();
    static QString appPathsKey();

    QString msWordPath() const { return mMsWordPath; }
    QString wpsWordPath() const { return mWpsWordPath; }
    QString msExcelPath() const { return mMsExcelPath; }
    QString wpsExcelPath() const { return mWpsExcelPath; }
    QString msPptPath() const { return mMsPptPath; }
    QString wpsPptPath() const { return mWpsPptPath; }

    // A fresh detection for tests (the shared instance detects once).
    OfficeUtils();

private:
    bool open(bool hasMs, const QString &msPath, const QStringList &msArguments, bool hasWps,
              const QString &wpsPath, const QStringList &wpsArguments, const char *name);
    void checkDesktopKingsoftOffice();
    void checkDesktopLibreOffice();

    bool mHasMicrosoftOffice = false;
    bool mHasKingsoftOffice = false;
    QString mMsWordPath;
    QString mWpsWordPath;
    bool mHasMsWord = false;
    bool mHasWpsWord = false;
    QString mMsExcelPath;
    QString mWpsExcelPath;
    bool mHasMsExcel = false;
    bool mHasWpsExcel = false;
    QString mMsPptPath;
    QString mWpsPptPath;
    bool mHasMsPpt = false;
    bool mHasWpsPpt = false;
    // What the programs found through the desktop's entries are started with.
    QStringList mMsWordArguments;
    QStringList mWpsWordArguments;
    QStringList mMsExcelArguments;
    QStringList mWpsExcelArguments;
    QStringList mMsPptArguments;
    QStringList mWpsPptArguments;
};
