// The component interface between a host and a plug-in library, shaped like an
// Audio Unit (version 2) effect component. Plain C types only: hosts include this
// header and nothing else of the plug-in.
//
// A host loads the library, calls the exported factory to get a plug-in interface
// record, opens it with a component-instance handle of its own, and then reaches every
// operation through Lookup(selector) (or, equivalently, through the exported entry with
// a parameter block). All calls except Render come from the host's main thread.
//
//   PvPlugInInterface* pi = PlendorV4_Factory(&desc);
//   pi->Open(pi, myInstanceHandle);
//   auto init = (PvInitializeProc)pi->Lookup(kPvSelectInitialize);  init(pi);
//   ...
//   pi->Close(pi);
#ifndef PLENDOR_COMPONENT_ABI_H
#define PLENDOR_COMPONENT_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t PvStatus;
typedef uint32_t PvPropertyId;
typedef uint32_t PvScope;
typedef uint32_t PvElement;
typedef uint32_t PvParameterId;
typedef struct PvComponentInstanceRecord* PvComponentInstance;  // the host's handle

/* Result codes. */
enum {
  kPvNoErr = 0,
  kPvErrInvalidProperty = -10879,
  kPvErrInvalidParameter = -10878,
  kPvErrInvalidElement = -10877,
  kPvErrNoConnection = -10876,
  kPvErrFailedInitialization = -10875,
  kPvErrTooManyFramesToProcess = -10874,
  kPvErrFormatNotSupported = -10868,
  kPvErrUninitialized = -10867,
  kPvErrInvalidScope = -10866,
  kPvErrPropertyNotWritable = -10865,
  kPvErrInvalidPropertyValue = -10851,
  kPvErrBadSelector = -4,
  kPvErrParam = -50,
};

/* Scopes. */
enum { kPvScopeGlobal = 0, kPvScopeInput = 1, kPvScopeOutput = 2 };

/* Selectors reachable through Lookup and the entry. */
enum {
  kPvSelectInitialize = 1,
  kPvSelectUninitialize = 2,
  kPvSelectGetPropertyInfo = 3,
  kPvSelectGetProperty = 4,
  kPvSelectSetProperty = 5,
  kPvSelectGetParameter = 6,
  kPvSelectSetParameter = 7,
  kPvSelectReset = 9,
  kPvSelectAddPropertyListener = 10,
  kPvSelectRemovePropertyListener = 11,
  kPvSelectRender = 14,
  kPvSelectAddRenderNotify = 15,
  kPvSelectRemoveRenderNotify = 16,
  kPvSelectScheduleParameters = 17,
  kPvSelectRemovePropertyListenerWithUserData = 18,
};

/* Properties. Sizes are checked; a wrong size gives kPvErrInvalidPropertyValue. */
enum {
  kPvPropertyClassInfo = 0,           /* bytes: the plug-in's saved state; get and set (global) */
  kPvPropertySampleRate = 2,          /* double (Hz); get and set */
  kPvPropertyParameterList = 3,       /* PvParameterId[]; get (global) */
  kPvPropertyParameterInfo = 4,       /* PvParameterInfo; get (global, element = parameter) */
  kPvPropertyLatency = 12,            /* int32 samples; get; listeners are told on a change */
  kPvPropertyParameterValueStrings = 16, /* get (global, element = parameter): the entries of a
                                         list parameter (a switch or a choice) as zero-terminated
                                         UTF-8 text, one a line, line i naming the value
                                         minimum + i; kPvErrInvalidProperty for any other */
  kPvPropertySupportedChannels = 13,  /* PvChannelInfo[]; get */
  kPvPropertyMaximumFrames = 14,      /* uint32; get and set */
  kPvPropertyBypass = 21,             /* uint32 0/1; get and set */
  kPvPropertyParameterStringFromValue = 33, /* PvParameterStringFromValue; get */
  kPvPropertyPresentPreset = 36,      /* get: char[256], the current preset's name; listeners are
                                         told when the plug-in changes the preset itself */
  kPvPropertyOfflineRender = 37,      /* uint32 0/1; get and set */
  kPvPropertyParameterValueFromString = 38, /* PvParameterValueFromString; get */
  kPvPropertyHostIdentifier = 46,     /* PvHostIdentifier; set */
  kPvPropertyChannelConfig = 64000,   /* PvChannelInfo; get and set before initialising */
  kPvPropertyHasEditor = 64001,       /* uint32 0/1; get: whether the plug-in offers an editor */
  kPvPropertyParameterChanged = 64002,/* listen only: the plug-in changed a parameter itself
                                         (element = parameter) */
  kPvPropertyRunIdle = 64003,         /* set, no data: the host's main-thread timer fires once
                                         (about 60 times a second) */
  kPvPropertyFactoryPresetByName = 64004, /* set: a built-in preset's name (UTF-8; a terminating
                                         zero may be included in the size); recalls it as the
                                         plug-in's own preset browser does; an unknown name
                                         gives kPvErrInvalidPropertyValue */
  kPvPropertyPresetFile = 64005,      /* set: the path of a preset file (UTF-8, as above); loads it
                                         as the editor's "Load preset ..." does; a file that
                                         cannot be read or is refused gives
                                         kPvErrInvalidPropertyValue and changes nothing */
  kPvPropertyPresetList = 64006,      /* get: zero-terminated UTF-8 text, one preset a line:
                                         "factory<TAB>NAME" for each built-in preset in order,
                                         then "folder<TAB>NAME" for each preset file that a fresh
                                         rescan of the plug-in's product folder accepts */
};

/* Render action flags. */
enum { kPvRenderPreRender = 1u << 2, kPvRenderPostRender = 1u << 3 };

typedef struct PvComponentDescription {
  uint32_t type;          /* 'aufx' */
  uint32_t subType;       /* unique identifier, e.g. 'QV52' */
  uint32_t manufacturer;  /* e.g. 'QVRN' */
} PvComponentDescription;

typedef struct PvChannelInfo {
  int16_t inChannels;
  int16_t outChannels;
} PvChannelInfo;

enum { kPvParameterFlagMeta = 1u << 20, kPvParameterFlagNonRealTime = 1u << 21,
       kPvParameterFlagReadable = 1u << 30, kPvParameterFlagWritable = 1u << 31 };

typedef struct PvParameterInfo {
  char name[64];
  char group[64];
  char unitName[32];
  uint32_t unit;          /* the parameter's unit code */
  uint32_t flags;         /* kPvParameterFlag* */
  double minValue;
  double maxValue;
  double defaultValue;
} PvParameterInfo;

typedef struct PvParameterStringFromValue {
  PvParameterId parameter;
  const double* value;    /* null: the current value */
  char text[64];          /* out */
} PvParameterStringFromValue;

typedef struct PvParameterValueFromString {
  PvParameterId parameter;
  const char* text;
  double value;           /* out */
} PvParameterValueFromString;

typedef struct PvHostIdentifier {
  const char* hostName;   /* UTF-8 */
  uint8_t majorVersion;
  uint8_t minorAndBugFix; /* minor in the high four bits, patch in the low four */
  uint8_t stage;
  uint8_t nonRelease;
} PvHostIdentifier;

typedef struct PvTimeStamp {
  double sampleTime;
} PvTimeStamp;

/* Non-interleaved float buffers, one per channel. */
typedef struct PvBuffer {
  uint32_t channels;      /* always 1 */
  uint32_t byteSize;
  float* data;
} PvBuffer;

typedef struct PvBufferList {
  uint32_t count;
  PvBuffer buffers[2];
} PvBufferList;

typedef struct PvParameterEvent {
  PvParameterId parameter;
  PvScope scope;
  PvElement element;
  uint32_t bufferOffset;
  double value;           /* applied immediately */
} PvParameterEvent;

typedef void (*PvPropertyListenerProc)(void* userData, PvComponentInstance instance,
                                       PvPropertyId property, PvScope scope, PvElement element);
typedef PvStatus (*PvRenderNotifyProc)(void* userData, uint32_t* ioActionFlags,
                                       const PvTimeStamp* timeStamp, uint32_t bus,
                                       uint32_t frames, PvBufferList* data);

/* The operation behind each selector; `self` is the plug-in interface record. */
typedef PvStatus (*PvInitializeProc)(void* self);
typedef PvStatus (*PvUninitializeProc)(void* self);
typedef PvStatus (*PvGetPropertyInfoProc)(void* self, PvPropertyId, PvScope, PvElement,
                                          uint32_t* outSize, uint8_t* outWritable);
typedef PvStatus (*PvGetPropertyProc)(void* self, PvPropertyId, PvScope, PvElement,
                                      void* outData, uint32_t* ioSize);
typedef PvStatus (*PvSetPropertyProc)(void* self, PvPropertyId, PvScope, PvElement,
                                      const void* data, uint32_t size);
typedef PvStatus (*PvGetParameterProc)(void* self, PvParameterId, PvScope, PvElement,
                                       double* outValue);
typedef PvStatus (*PvSetParameterProc)(void* self, PvParameterId, PvScope, PvElement,
                                       double value, uint32_t bufferOffset);
typedef PvStatus (*PvResetProc)(void* self, PvScope, PvElement);
typedef PvStatus (*PvAddPropertyListenerProc)(void* self, PvPropertyId, PvPropertyListenerProc,
                                              void* userData);
typedef PvStatus (*PvRemovePropertyListenerProc)(void* self, PvPropertyId, PvPropertyListenerProc);
typedef PvStatus (*PvRemovePropertyListenerWithUserDataProc)(void* self, PvPropertyId,
                                                             PvPropertyListenerProc, void* userData);
typedef PvStatus (*PvRenderProc)(void* self, uint32_t* ioActionFlags, const PvTimeStamp* timeStamp,
                                 uint32_t bus, uint32_t frames, const PvBufferList* input,
                                 PvBufferList* output);
typedef PvStatus (*PvAddRenderNotifyProc)(void* self, PvRenderNotifyProc, void* userData);
typedef PvStatus (*PvRemoveRenderNotifyProc)(void* self, PvRenderNotifyProc, void* userData);
typedef PvStatus (*PvScheduleParametersProc)(void* self, const PvParameterEvent* events,
                                             uint32_t count);

typedef void (*PvMethod)(void);  /* cast to the selector's Proc type before calling */

typedef struct PvPlugInInterface {
  PvStatus (*Open)(void* self, PvComponentInstance instance);
  PvStatus (*Close)(void* self);
  PvMethod (*Lookup)(int16_t selector);
  void* reserved;
} PvPlugInInterface;

/* The entry's parameter block: the selector and its arguments in the order of the
   selector's Proc type (after self). */
typedef union PvArgument {
  intptr_t i;
  uint32_t u;
  double d;
  const void* p;
} PvArgument;

typedef struct PvComponentParameters {
  int16_t selector;
  uint16_t count;
  PvArgument args[8];
} PvComponentParameters;

typedef void* (*PvFactoryProc)(const PvComponentDescription* description);
typedef PvStatus (*PvEntryProc)(PvComponentParameters* params, void* self);

#ifdef __cplusplus
}
#endif

#endif
