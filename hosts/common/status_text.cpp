/*
 * Turns a component status code into readable words followed by the numeric code, using a fixed
 * table that is searched in order.
 */
#include "hosts/common/status_text.h"

namespace {

struct StatusWords {
  PvStatus status;
  const char* words;
};

// A code listed twice would only ever show its first entry's words; a code missing from the table
// still prints as its number alone.
constexpr StatusWords kStatusWords[] = {
    {kPvErrInvalidProperty, "no such property"},
    {kPvErrInvalidParameter, "no such parameter"},
    {kPvErrInvalidElement, "no such element"},
    {kPvErrNoConnection, "no input connected"},
    {kPvErrFailedInitialization, "initialisation failed"},
    {kPvErrTooManyFramesToProcess, "more frames than the block size"},
    {kPvErrFormatNotSupported, "format not supported"},
    {kPvErrUninitialized, "not initialised"},
    {kPvErrInvalidScope, "no such scope"},
    {kPvErrPropertyNotWritable, "cannot be set now"},
    {kPvErrInvalidPropertyValue, "invalid value"},
    {kPvErrBadSelector, "no such operation"},
    {kPvErrParam, "bad argument"},
    {kPvErrMemFull, "out of memory"},
    {kPvErrInternal, "internal failure"},
    {kPvErrEditorNotOpen, "the editor is not open"},
    {kPvErrEditorAlreadyOpen, "the editor is already open"},
};

}  // namespace

std::string StatusText(PvStatus status) {
  // The numeric part is built first so that every message, known or not, ends with the same form.
  const std::string code = "error " + std::to_string(status);
  for (const StatusWords& s : kStatusWords)
    if (s.status == status) return std::string(s.words) + ", " + code;
  return code;
}
