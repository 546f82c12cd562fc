/*
 * Supplies AesGcmDataProtection as the backend that instance() creates by default.
 */
#include "Platform/DataProtection.h"

#include "Platform/DataProtectionAesGcm.h"

DataProtection *DataProtection::instance()
{
    return sharedInstance([] { return new AesGcmDataProtection; });
}
