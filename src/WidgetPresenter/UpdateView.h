#pragma once

#include <QString>

// What the update presenter may ask of the update dialog.
class UpdateView
{
public:
    virtual void toReject() = 0;
    virtual void toAccept() = 0;
    // 0 up to date, 1 new version, 2 downloading.
    virtual void setCurrentPage(int page) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void toHide() = 0;
    virtual void toClose() = 0;
    virtual void toShow() = 0;
    virtual void setVersion(QString version) = 0;
    // Shown as plain text: the notes come from the server.
    virtual void setVersionDescription(QString text) = 0;
    // False: page 1 tells why the offer cannot be installed and offers only
    // closing, since a new download would fail the same way.
    virtual void setUpdateOffered(bool offered) = 0;
    // Dismisses an open auto-start prompt without enabling auto start.
    virtual void hideAppAutoRunView() = 0;

protected:
    ~UpdateView() = default;
};
