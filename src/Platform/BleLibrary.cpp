/*
 * Provides the loopback fake when VOXMIRA_BLE is exactly "fake", and null for anything else.
 */
#include "Platform/BleLibrary.h"

#include "Platform/BleLibraryFake.h"

BleLibrary *BleLibrary::load()
{
    return sharedInstance([]() -> BleLibrary * {
        if (qEnvironmentVariable("VOXMIRA_BLE") == QLatin1String("fake"))
            return new FakeBleLibrary;
        return nullptr;
    });
}
