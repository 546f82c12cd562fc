/*
 * Builds and shows the message for a refused start, without the rest of the program's windows.
 * show() picks the language from the settings file or the system, installs a translator for it,
 * and only then makes the box, because text() translates at the moment it is called.
 */
#include "Widget/StartRefusal.h"

#include "Platform/AppPaths.h"
#include "Utils/LanguageTables.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>

#include <memory>

QString StartRefusal::text(const SingleApplication::Refusal &refusal)
{
    if (refusal.kind == SingleApplication::Refusal::NotOwnFile)
        return QCoreApplication::translate(
                   "StartRefusal",
                   "Voxmira cannot start: its lock file\n%1\nis a link, a folder or another "
                   "account's file, so Voxmira cannot tell whether it already runs.\n\nRemove "
                   "that file, then start Voxmira again.")
            .arg(refusal.path);
    // Path and error go in through one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QCoreApplication::translate(
               "StartRefusal",
               "Voxmira cannot start: it cannot make its lock file\n%1\n(%2), so it cannot tell "
               "whether it already runs.\n\nMake the folder Voxmira keeps its data in writable, "
               "then start Voxmira again.")
        .arg(refusal.path, refusal.error);
}

QMessageBox *StartRefusal::makeBox(const SingleApplication::Refusal &refusal)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Voxmira"), text(refusal),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("StartRefusal"));
    return box;
}

void StartRefusal::show(const SingleApplication::Refusal &refusal)
{
    // The settings store could move a damaged file aside: only read here.
    QSettings settings(AppPaths::dataDir() + QStringLiteral("/preferences.ini"),
                       QSettings::IniFormat);
    // A missing entry gives -1, which fails the range check below, so the system's locale decides.
    // Text that is no number gives 0, which passes as row 0.
    const int row = settings.value(QStringLiteral("config/viewLanguage"), -1).toInt(nullptr);
    const int language =
        row >= 0 && row < ViewLanguageCount ? row : viewLanguageForLocale(QLocale::system());
    QTranslator translator;
    // Language 0 loads no catalogue and shows the source texts.
    if (language != 0
        && translator.load(QStringLiteral(":/zh_res/res_lang/")
                           + ViewLanguages[std::size_t(language)].catalogue))
        QCoreApplication::installTranslator(&translator);
    const std::unique_ptr<QMessageBox> box(makeBox(refusal));
    box->exec();
    // The translator is a local object, so it is taken out before it goes away.
    QCoreApplication::removeTranslator(&translator);
}
