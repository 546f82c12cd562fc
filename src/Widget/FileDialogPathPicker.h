#pragma once

#include "WidgetPresenter/PathPicker.h"

// The command-word pickers as modal file dialogs without a parent.
class FileDialogPathPicker : public PathPicker
{
public:
    QString pickFile(const QString &title, const QString &folder, const QString &filter) override;
    QString pickFolder(const QString &title, const QString &folder) override;
};
