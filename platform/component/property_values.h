// Fixed-size property values as the component passes them: a get writes the value when the
// host gave room for it (a null buffer asks only for the size); a set takes exactly the
// value's size.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/component/component_abi.h"

template <class T>
PvStatus WriteValue(const T& value, void* out, uint32_t* ioSize) {
  if (!ioSize) return kPvErrParam;
  if (out) {
    if (*ioSize < sizeof(T)) return kPvErrInvalidPropertyValue;
    std::memcpy(out, &value, sizeof(T));
  }
  *ioSize = sizeof(T);
  return kPvNoErr;
}

template <class T>
bool ReadValue(const void* data, uint32_t size, T* value) {
  if (!data || size != sizeof(T)) return false;
  std::memcpy(value, data, sizeof(T));
  return true;
}
