#pragma once

#include <QMetaType>
#include <QString>

// One user-defined voice command, a row of the table "command_word".
struct CommandWord
{
    enum Type { WebSite = 0, File = 1, Folder = 2, Shortcut = 3, Text = 4 };

    int id = 0;
    QString keyword;  // the spoken phrase
    QString target;   // web address, file, folder or text to type
    QString pro;      // shortcut: virtual-key codes joined by "#,#"
    int type = WebSite;
};

Q_DECLARE_METATYPE(CommandWord)
