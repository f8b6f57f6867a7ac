/*
 * Replaces ALSA's error handler with one that discards every message.
 */
#include "hosts/plendor_window/alsa_messages.h"

#include <alsa/asoundlib.h>

namespace {

void Drop(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void DropAlsaMessages() { snd_lib_error_set_handler(&Drop); }
