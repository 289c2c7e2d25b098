/* The wizard's exported entry points, callable from C and from any program that loads
   libhalvexwizard. Both run the wizard modally and return true exactly when it ended with
   Finish, having then copied the plug-in unit's file name (UTF-8, zero-terminated) into the
   caller's buffer; otherwise the buffer is left untouched. A program without a Qt
   application gets one for the duration of the call. */
#ifndef HALVEX_SHOW_PLUGIN_WIZARD_H
#define HALVEX_SHOW_PLUGIN_WIZARD_H

#ifdef __cplusplus
#include <cstddef>
#else
#include <stdbool.h>
#include <stddef.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define HALVEX_WIZARD_EXPORT __attribute__((visibility("default")))
#else
#define HALVEX_WIZARD_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* buffer holds at least 257 bytes: at most 256 bytes of the name are copied, cut at a whole
   UTF-8 character, and a zero. A null buffer runs the wizard and copies nothing. */
HALVEX_WIZARD_EXPORT bool ShowPluginWizard(char *buffer);

/* As above for a buffer of size bytes: at most size - 1 bytes of the name and a zero.
   A size of 0 (or a null buffer) copies nothing. */
HALVEX_WIZARD_EXPORT bool ShowPluginWizardEx(char *buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif
