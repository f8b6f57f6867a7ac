// The About box's text: maker, product, version, build, plug-in interface and the
// plug-in's current host and audio set-up, one line each, every line ending in "\n".
// Numbers are printed with '.' whatever the process's locale.
#pragma once

#include <string>

class IPlugAU;

std::string MakeAboutText(const IPlugAU& plug);
