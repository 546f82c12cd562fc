/*
 * Makes Qt's clipboard the backend that sharedInstance creates.
 */
#include "Platform/ClipboardBackend.h"

#include "Platform/ClipboardBackendQt.h"

ClipboardBackend *ClipboardBackend::instance()
{
    return sharedInstance([] { return new QtClipboardBackend; });
}
