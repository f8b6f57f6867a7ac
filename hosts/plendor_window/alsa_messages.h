// ALSA's library prints its own lines on stderr ("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate)
// Unknown PCM default") each time SDL looks for a device where there is none; the window
// host says in its own words why there is no device, and looks again every second. This
// drops them for the whole process, through ALSA's error handler: for a program of ours
// only, never for a plug-in, which shares its host's process.
#pragma once

void DropAlsaMessages();
