/*
 * Answers the two path questions with Qt's static file dialogs, which block until closed and
 * return an empty string when cancelled.
 */
#include "Widget/FileDialogPathPicker.h"

#include <QFileDialog>

QString FileDialogPathPicker::pickFile(const QString &title, const QString &folder,
                                       const QString &filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, folder, filter);
}

QString FileDialogPathPicker::pickFolder(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(nullptr, title, folder, QFileDialog::ShowDirsOnly);
}
