#include "Platform/Shell.h"

#include "Platform/ShellJournal.h"
#include "Platform/ShellSystem.h"

Shell *Shell::instance()
{
    return sharedInstance([]() -> Shell * {
        if (qgetenv("VOXMIRA_SHELL").trimmed().toLower() == "journal")
            return new JournalShell;
        return new SystemShell;
    });
}
