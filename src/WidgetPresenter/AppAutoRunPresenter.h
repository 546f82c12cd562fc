#pragma once

#include "Utils/UserPreferences.h"

#include <QObject>

class AppAutoRunView;

// The auto-start prompt's logic: the settings as they were when the prompt
// was made, and the change of the per-user Run entry.
class AppAutoRunPresenter : public QObject
{
    Q_OBJECT
public:
    explicit AppAutoRunPresenter(AppAutoRunView *view);

    // The stored choice of the main window's check box, not the registry.
    bool isAppAutoRun() const;
    void setAppAutoRun(bool on);

private:
    AppAutoRunView *mAppAutoRunView;
    UserPreferences mUserPreferences;
};
