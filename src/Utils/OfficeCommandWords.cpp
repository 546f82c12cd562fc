#include "Utils/LanguageTables.h"

// Spoken phrases that open the office programs, separated by "#".
const OfficeCommandWordList OfficeCommandWords = {
    QStringLiteral("新建word#打开word#word"),
    QStringLiteral("新建excel#打开excel#excel"),
    QStringLiteral("新建PPT#打开PPT#PPT"),
};
