/* A stand-in for the speech SDK library: answers the eight entry points from
 * a script the test sets, and logs every call. */
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Keeps the symbol visible to the dynamic loader even in a build that hides symbols by default;
   the test resolves the fake_ functions by name. */
#define EXPORT __attribute__((visibility("default")))

/* Guards the state below, because the recogniser's worker calls in on its own thread while the
   test reads the log or changes settings. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char logText[65536];
static int loginResult, uploadError, beginError, writeError, paramResult, resultError;
static int writeDelayMs;
static int endpointAtWrite; /* the data write (1-based) that reports the speaker done */
static int writes;
static int lastWritten;
static char volumeText[32] = "7";
static char results[16][256];
static int resultCount, resultNext;
static char sessionName[] = "session-1";

static void logLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* Call with the lock held, as logText is extended in place. An entry is cut to 4095 bytes before
   it is appended. */
static void logLine(const char *format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    strncat(logText, line, sizeof logText - strlen(logText) - 2);
    strcat(logText, "\n");
}

/* Puts the settings back to success, the volume to "7" and both queue positions to 0. Old result
   texts stay in the array but can't be reached while resultCount is 0. */
EXPORT void fake_reset(void)
{
    pthread_mutex_lock(&lock);
    logText[0] = 0;
    loginResult = uploadError = beginError = writeError = paramResult = resultError = 0;
    endpointAtWrite = writes = lastWritten = writeDelayMs = 0;
    strcpy(volumeText, "7");
    resultCount = resultNext = 0;
    pthread_mutex_unlock(&lock);
}

/* Stores a value for later SDK calls to act on; 0 means success or, for the last two names,
   switched off. An unknown name changes nothing and gives no sign of it. */
EXPORT void fake_set(const char *name, int value)
{
    pthread_mutex_lock(&lock);
    if (!strcmp(name, "login"))
        loginResult = value;
    else if (!strcmp(name, "upload"))
        uploadError = value;
    else if (!strcmp(name, "begin"))
        beginError = value;
    else if (!strcmp(name, "write"))
        writeError = value;
    else if (!strcmp(name, "param"))
        paramResult = value;
    else if (!strcmp(name, "result"))
        resultError = value;
    else if (!strcmp(name, "endpointAtWrite"))
        endpointAtWrite = value;
    else if (!strcmp(name, "writeDelayMs"))
        writeDelayMs = value;
    pthread_mutex_unlock(&lock);
}

EXPORT void fake_set_volume(const char *text)
{
    pthread_mutex_lock(&lock);
    snprintf(volumeText, sizeof volumeText, "%s", text);
    pthread_mutex_unlock(&lock);
}

/* Queues a text for QISRGetResult, which hands them out in push order. At most 16 are kept between
   resets, each cut to 255 bytes; a seventeenth is dropped. */
EXPORT void fake_push_result(const char *text)
{
    pthread_mutex_lock(&lock);
    if (resultCount < 16)
        snprintf(results[resultCount++], sizeof results[0], "%s", text);
    pthread_mutex_unlock(&lock);
}

/* Copies the call log into buffer. */
EXPORT void fake_log(char *buffer, int size)
{
    pthread_mutex_lock(&lock);
    snprintf(buffer, size, "%s", logText);
    pthread_mutex_unlock(&lock);
}

EXPORT int MSPLogin(const char *user, const char *password, const char *params)
{
    pthread_mutex_lock(&lock);
    /* The suffix appears if either pointer is set, so a line without it shows that both were null. */
    logLine("login %s%s", params, user || password ? " with user" : "");
    int result = loginResult;
    pthread_mutex_unlock(&lock);
    return result;
}

EXPORT int MSPLogout(void)
{
    pthread_mutex_lock(&lock);
    logLine("logout");
    pthread_mutex_unlock(&lock);
    return 0;
}

/* Returns the same text on success and on failure, so a caller learns of a refusal only through
   error. */
EXPORT const char *MSPUploadData(const char *name, void *data, unsigned int length,
                                 const char *params, int *error)
{
    pthread_mutex_lock(&lock);
    char hex[2048] = "";
    /* Two hex digits a byte: 1000 bytes make 2000 characters, which fit in hex with the
       terminator. The logged length is still the full one. */
    for (unsigned int i = 0; i < length && i < 1000; ++i)
        sprintf(hex + 2 * i, "%02x", ((unsigned char *)data)[i]);
    logLine("upload %s [%s] %u %s", name, params, length, hex);
    *error = uploadError;
    pthread_mutex_unlock(&lock);
    return "userwords";
}

EXPORT const char *QISRSessionBegin(const char *grammar, const char *params, int *error)
{
    pthread_mutex_lock(&lock);
    logLine("begin %s%s", params, grammar ? " with grammar" : "");
    *error = beginError;
    /* Write counts start afresh with each session, but pushed results stay, so a test can queue
       them before the session begins. */
    writes = lastWritten = 0;
    pthread_mutex_unlock(&lock);
    return beginError ? NULL : sessionName;
}

EXPORT int QISRSessionEnd(const char *session, const char *hints)
{
    pthread_mutex_lock(&lock);
    /* Compares the address, not the text: only the very pointer handed out by QISRSessionBegin
       counts as known. */
    logLine("end %s%s", hints, session == sessionName ? "" : " of unknown session");
    pthread_mutex_unlock(&lock);
    return 0;
}

EXPORT int QISRAudioWrite(const char *session, const void *data, unsigned int length,
                          int audioStatus, int *endpoint, int *resultStatus)
{
    pthread_mutex_lock(&lock);
    /* The delay is copied out and slept without the lock, so the test can still read the log and
       change settings during a slow write. */
    int delay = writeDelayMs;
    pthread_mutex_unlock(&lock);
    if (delay > 0)
        usleep((useconds_t)delay * 1000);
    pthread_mutex_lock(&lock);
    /* The precision bounds the print, as audio has no terminator. Null data prints as empty text,
       which gives "write  status 4" with two spaces. */
    logLine("write %.*s status %d", (int)(data ? length : 0), data ? (const char *)data : "",
            audioStatus);
    int result = writeError;
    /* Status 4 is the closing write: it isn't counted as data and lets QISRGetResult report the
       end. Other writes count from 1, so with endpointAtWrite 1 the first one sets endpoint to 3;
       0 turns this off. */
    if (audioStatus == 4) {
        lastWritten = 1;
        *endpoint = 0;
    } else {
        ++writes;
        *endpoint = endpointAtWrite && writes == endpointAtWrite ? 3 : 0;
    }
    *resultStatus = 0;
    (void)session;
    pthread_mutex_unlock(&lock);
    return result;
}

/* Hands out one queued text a call, or null when none is left or an error is set; an error leaves
   the queue where it was. The status becomes 5 once the closing write was made and the queue is
   used up, so the call that takes the last text can already carry it. The text stays in this
   library's own array. */
EXPORT const char *QISRGetResult(const char *session, int *resultStatus, int waitTime, int *error)
{
    pthread_mutex_lock(&lock);
    const char *text = NULL;
    *error = resultError;
    if (!resultError && resultNext < resultCount)
        text = results[resultNext++];
    *resultStatus = (lastWritten && resultNext >= resultCount) ? 5 : 0;
    logLine("result %s status %d", text ? text : "(none)", *resultStatus);
    (void)session;
    (void)waitTime;
    pthread_mutex_unlock(&lock);
    return text;
}

EXPORT int QISRGetParam(const char *session, const char *name, char *value, unsigned int *length)
{
    pthread_mutex_lock(&lock);
    /* On entry length holds the size of the caller's buffer, and a longer volume text is cut to
       fit. On an error value is left untouched. */
    logLine("param %s %u", name, *length);
    int result = paramResult;
    if (!result)
        snprintf(value, *length, "%s", volumeText);
    (void)session;
    pthread_mutex_unlock(&lock);
    return result;
}
