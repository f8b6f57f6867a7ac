// The component's result codes in words, for the hosts' messages: "invalid value, error
// -10851". One table for every message a host prints.
#pragma once

#include <string>

#include "platform/component/component_abi.h"

// The words and the code ("out of memory, error -108"); a code the table does not know
// gives "error N".
std::string StatusText(PvStatus status);
