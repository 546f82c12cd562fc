/*
 * Stands in for the system's power control by appending each request to a list and giving an
 * answer that can be set, true at first.
 */
#pragma once

#include "Platform/PowerActions.h"

#include <QList>

// Records the requests instead of acting on them.
class RecordingPowerActions : public PowerActions
{
public:
    struct Request
    {
        Action action;
        bool force;
    };

    bool enablePrivilege() override
    {
        ++mPrivilegeRequests;
        return mAnswer;
    }
    bool request(Action action, bool force) override
    {
        // Recorded whatever the answer is, so a refused request shows up as well.
        mRequests.append({action, force});
        return mAnswer;
    }

    QList<Request> requests() const { return mRequests; }
    int privilegeRequests() const { return mPrivilegeRequests; }
    // What both operations answer.
    void setAnswer(bool answer) { mAnswer = answer; }
    // Empties the record only; an answer set earlier stays in force.
    void clear()
    {
        mRequests.clear();
        mPrivilegeRequests = 0;
    }

private:
    QList<Request> mRequests;
    int mPrivilegeRequests = 0;
    bool mAnswer = true;
};
