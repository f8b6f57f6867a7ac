// What the window host's signal handlers set, the only state it keeps outside its objects:
// a quit request (SIGINT, SIGTERM, and SIGHUP when the terminal closes) and a screenshot
// request (SIGUSR1).
#pragma once

void InstallSignalHandlers();
bool QuitRequested();
// True once per SIGUSR1 (or several that came together).
bool TakeScreenshotRequest();
