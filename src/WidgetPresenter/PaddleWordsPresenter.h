#pragma once

#include "Utils/UserPreferences.h"

#include <QObject>

// Answers whether text translation and text reading are switched on, from
// its own settings copy. The selection toolbar is driven by InputPresenter;
// nothing creates this presenter yet.
class PaddleWordsPresenter : public QObject
{
    Q_OBJECT
public:
    explicit PaddleWordsPresenter(void *view);

    bool isTextTranslateMode() const;
    bool isTextReadingMode() const;

public slots:
    void onPreferencesChange(UserPreferences preferences);

private:
    void initDatas();

    void *mView;
    UserPreferences mUserPreferences;
};
