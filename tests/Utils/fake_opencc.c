/* A stand-in for libopencc that tells the converter's test what it was asked.
 * The configuration name picks the behaviour; each call is written to stdout
 * so the probe's transcript shows the order of library calls. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define FAKE_EXPORT __attribute__((visibility("default")))

static int fake_handle_storage;

static void say(const char *what, const char *detail)
{
    printf("fake %s%s%s\n", what, detail ? " " : "", detail ? detail : "");
    fflush(stdout);
}

#ifndef FAKE_OMIT_OPEN
FAKE_EXPORT void *opencc_open(const char *config)
{
    say("open", config);
    if (strcmp(config, "open-fails") == 0)
        return (void *)UINTPTR_MAX;
    if (strcmp(config, "convert-null") == 0)
        return &fake_handle_storage + 1;
    if (strcmp(config, "convert-bits") == 0)
        return &fake_handle_storage + 2;
    return &fake_handle_storage;
}
#endif

#ifndef FAKE_OMIT_CLOSE
FAKE_EXPORT int opencc_close(void *handle)
{
    (void)handle;
    say("close", NULL);
    return 0;
}
#endif

#ifndef FAKE_OMIT_CONVERT
FAKE_EXPORT char *opencc_convert_utf8(void *handle, const char *input, size_t length)
{
    say("convert", input);
    if (length != (size_t)-1)
        return NULL;
    if (handle == &fake_handle_storage + 1)
        return NULL;
    if (handle == &fake_handle_storage + 2)
        return (char *)UINTPTR_MAX;
    size_t n = strlen(input);
    char *out = malloc(n + 3);
    memcpy(out, "T:", 2);
    memcpy(out + 2, input, n + 1);
    return out;
}
#endif

#ifndef FAKE_OMIT_FREE
FAKE_EXPORT void opencc_convert_utf8_free(char *text)
{
    say("free", NULL);
    free(text);
}
#endif
