// The component interface between a host and a plug-in library, shaped like an
// Audio Unit (version 2) effect component. Plain C types only: hosts include this
// header and nothing else of the plug-in.
//
// A host loads the library, calls the exported factory to get a plug-in interface
// record, opens it with a component-instance handle of its own, and then reaches every
// operation through Lookup(selector) (or, equivalently, through the exported entry with
// a parameter block). All calls except Render come from the host's main thread.
//
// Render comes from the host's audio thread and may overlap any call but Open, Close and
// another Render of the same instance: a host renders an instance on one thread at a time
// (a pool of threads may render several instances, each instance on one thread at a
// time). A Render that overlaps another of the same instance, on another thread or from
// inside it, is refused at once with kPvErrCannotDoInCurrentContext and leaves the output
// as it was.
// The sample rate is checked when initialising (kPvErrFormatNotSupported outside the
// range of kPvPropertySampleRateRange). While initialised, the maximum frames and the
// channel configuration cannot be set (kPvErrPropertyNotWritable, and their property
// info says so). Initialize, Uninitialize and a sample rate set while initialised wait
// for a render in flight to return; called from inside a render (a render notification,
// or a listener the plug-in calls from the audio thread) they are refused at once with
// kPvErrCannotDoInCurrentContext and change nothing. A render that finds the plug-in
// uninitialised returns kPvErrUninitialized and leaves the output as it was.
//
// Property listeners and render notifications may be added and removed while the audio
// thread renders. A call reads one registration whole. Removal returns once no render
// can call the registration any more: it waits for a call in flight on the audio thread
// (so the host must not hold, while removing, a lock that call takes). Removed from
// inside a render (from a render notification or a listener on the audio thread), it
// returns at once: no call that starts after it calls the registration.
//
// No exception leaves a call. One that cannot be completed for want of memory returns
// kPvErrMemFull (any other internal failure kPvErrInternal); a failed Initialize, or a
// sample rate set while initialised that fails so, leaves the plug-in uninitialised.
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
  kPvErrCannotDoInCurrentContext = -10863, /* a call that waits for renders, made from inside
                                              one; a render that overlaps another */
  kPvErrInvalidPropertyValue = -10851,
  kPvErrBadSelector = -4,
  kPvErrParam = -50,
  kPvErrMemFull = -108,             /* out of memory: the call was abandoned */
  kPvErrInternal = -66752,          /* an unexpected internal failure: the call was abandoned */
  kPvErrEditorNotOpen = -66750,     /* an editor property other than open, while it is closed */
  kPvErrEditorAlreadyOpen = -66751, /* open, while it is open */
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
  kPvPropertySampleRate = 2,          /* double (Hz); get and set (a rate outside
                                         kPvPropertySampleRateRange is taken while
                                         uninitialised and refused by Initialize, refused
                                         at once while initialised) */
  kPvPropertyParameterList = 3,       /* PvParameterId[]; get (global) */
  kPvPropertyParameterInfo = 4,       /* PvParameterInfo; get (global, element = parameter) */
  kPvPropertyLatency = 12,            /* int32 samples; get; listeners are told on a change */
  kPvPropertyParameterValueStrings = 16, /* get (global, element = parameter): the entries of a
                                         list parameter (a switch or a choice) as zero-terminated
                                         UTF-8 text, one a line, line i naming the value
                                         minimum + i; kPvErrInvalidProperty for any other */
  kPvPropertySupportedChannels = 13,  /* PvChannelInfo[]; get */
  kPvPropertyMaximumFrames = 14,      /* uint32; get, and set while uninitialised */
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
  kPvPropertySampleRateRange = 64007, /* get: PvSampleRateRange, the host rates the plug-in
                                         runs; Initialize at any other fails */
  kPvPropertyPresetList = 64006,      /* get: zero-terminated UTF-8 text, one preset a line:
                                         "factory<TAB>NAME" for each built-in preset in order,
                                         then "folder<TAB>NAME<TAB>FILE" for each preset file
                                         that a fresh rescan of the plug-in's product folder
                                         accepts, FILE its name in the folder (tabs and line
                                         breaks in NAME and FILE read as blanks) */

  /* The editor. The plug-in draws into a pixel surface it owns; the host shows those pixels
     in whatever window it has and hands it input. Everything on the host's main thread.
     The host keeps setting kPvPropertyRunIdle about 60 times a second whether the editor is
     open or not, and after each tick and each event sets kPvPropertyEditorDraw and copies
     the region the surface reports. The host never sizes the editor: the user and the
     plug-in do (sizes 872..2616 x 632..1896 and scales 0.5..3.0, held there), and the host
     hears of it through the listeners of kPvPropertyEditorSize. Coordinates are device
     pixels of the surface; the plug-in divides them by its total scale. */
  kPvPropertyEditorOpen = 64010,      /* set: float, the screen's backing scale (1 for a plain
                                         screen); the plug-in's make-graphics and layout run.
                                         Then get kPvPropertyEditorSize. kPvErrInvalidProperty
                                         when the plug-in offers no editor */
  kPvPropertyEditorClose = 64011,     /* set, no data; closing a closed editor does nothing */
  kPvPropertyEditorSize = 64012,      /* get: PvEditorSize; listeners are told when the
                                         plug-in resizes or rescales the editor */
  kPvPropertyEditorSurface = 64013,   /* get: PvEditorSurface, with the region redrawn since
                                         the last get (the whole surface after an open or a
                                         resize) */
  kPvPropertyEditorDraw = 64014,      /* set, no data: redraws what is dirty */
  kPvPropertyEditorEvent = 64015,     /* set: PvEditorEvent. Unknown kinds, non-finite or absurd
                                         values give kPvErrInvalidPropertyValue and are
                                         ignored */
  kPvPropertyEditorDrop = 64016,      /* set: PvEditorDrop, a file dropped on the editor */
  kPvPropertyEditorWantsKeyboard = 64017, /* get: uint32 0/1; 1 while a text field, a menu or
                                         a message box is open: keys and text belong to the
                                         editor then */
  kPvPropertyEditorAnswer = 64018,    /* set: uint32 kPvAnswer*, answers the open message box
                                         as its button would; kPvErrInvalidPropertyValue when
                                         none is open. Its property info says writable only
                                         while a message box is open */
  kPvPropertyEditorCursor = 64019,    /* get: uint32 kPvCursor* flags; listeners are told when
                                         the plug-in hides, shows, locks or frees the pointer */
  kPvPropertyBeginParameterGesture = 64020, /* listen only: the user starts changing a
                                         parameter by hand (element = parameter) */
  kPvPropertyEndParameterGesture = 64021,   /* listen only: ... and ends */
  kPvPropertyEditorHostCallbacks = 64022,   /* set: PvEditorHostCallbacks (kept until replaced,
                                         also while the editor is closed) */
  kPvPropertyEditorMenu = 64023,      /* get: PvEditorMenuItem[], the items of the open popup
                                         menu and of the submenus open in it (size 0 when no
                                         menu is open) */
};

/* Render action flags. */
enum { kPvRenderPreRender = 1u << 2, kPvRenderPostRender = 1u << 3 };

typedef struct PvComponentDescription {
  uint32_t type;          /* 'aufx' */
  uint32_t subType;       /* unique identifier, e.g. 'QV52' */
  uint32_t manufacturer;  /* e.g. 'QVRN' */
} PvComponentDescription;

typedef struct PvSampleRateRange {
  double minimum, maximum;  /* Hz, both included */
} PvSampleRateRange;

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

/* ---- The editor's types ---- */

typedef struct PvEditorSize {
  int32_t width, height;   /* base coordinates: the editor's unscaled size */
  float scale;             /* the editor's own scale */
  float screenScale;       /* the screen's backing scale given at opening */
} PvEditorSize;            /* the surface has width x scale x screenScale device pixels */

typedef struct PvEditorSurface {
  const uint8_t* pixels;   /* premultiplied ARGB32, one uint32 a pixel in native byte order,
                              rows top first; valid until the editor is resized or closed */
  int32_t width, height;   /* device pixels */
  int32_t rowBytes;        /* bytes from one row to the next */
  int32_t dirtyX, dirtyY, dirtyWidth, dirtyHeight; /* redrawn since the last get; 0 for none */
} PvEditorSurface;

enum {
  kPvEventMove = 1,        /* the pointer moved with no button down */
  kPvEventDown = 2,
  kPvEventUp = 3,
  kPvEventDrag = 4,        /* moved with a button down; dx, dy the movement */
  kPvEventDoubleClick = 5,
  kPvEventWheel = 6,       /* delta: notches, positive away from the user */
  kPvEventEnter = 7,
  kPvEventLeave = 8,       /* no coordinates */
  kPvEventKey = 9,         /* key: kPvKey*; printable characters come as text */
  kPvEventText = 10,       /* text: UTF-8 */
};
enum { kPvModLeft = 1, kPvModRight = 2, kPvModShift = 4, kPvModControl = 8, kPvModAlt = 16 };
enum {
  kPvKeyBackspace = 1, kPvKeyTab, kPvKeyReturn, kPvKeyEscape, kPvKeyLeft, kPvKeyRight,
  kPvKeyUp, kPvKeyDown, kPvKeyHome, kPvKeyEnd, kPvKeyDelete
};

typedef struct PvEditorEvent {
  uint32_t kind;           /* kPvEvent* */
  uint32_t modifiers;      /* kPvMod* */
  float x, y;              /* device pixels (not for leave, key and text) */
  float dx, dy;            /* drag */
  float delta;             /* wheel */
  uint32_t key;            /* key */
  const char* text;        /* text; read during the call only */
} PvEditorEvent;

typedef struct PvEditorDrop {
  const char* path;        /* UTF-8; read during the call only */
  float x, y;              /* device pixels */
} PvEditorDrop;

enum { kPvAnswerOK = 1, kPvAnswerCancel = 2, kPvAnswerYes = 3, kPvAnswerNo = 4 };
enum { kPvCursorHidden = 1, kPvCursorLocked = 2 };
enum { kPvFileOpen = 0, kPvFileSave = 1 };

/* A file prompt: returns 1 and writes the chosen path (UTF-8, zero-terminated, at most
   pathSize bytes with the zero) into `path`, or 0 when the user cancelled. `extensions` is
   a space-separated list such as "wav aif" (empty for any file). */
typedef int32_t (*PvPromptForFileProc)(void* userData, uint32_t action, const char* folder,
                                       const char* extensions, char* path, uint32_t pathSize);
/* Opens a URL in the user's browser; 1 when it was opened. */
typedef int32_t (*PvOpenURLProc)(void* userData, const char* url);

/* Without a prompt callback a prompt returns no file; without a URL callback a URL is not
   opened. */
typedef struct PvEditorHostCallbacks {
  PvPromptForFileProc promptForFile;
  PvOpenURLProc openURL;
  void* userData;
} PvEditorHostCallbacks;

enum {
  kPvMenuItemEnabled = 1, kPvMenuItemChecked = 2, kPvMenuItemSeparator = 4,
  kPvMenuItemSubmenu = 8
};

typedef struct PvEditorMenuItem {
  int32_t level;           /* 0: the menu itself; 1: the submenu open in it; ... */
  int32_t index;           /* the item's place in its (sub)menu */
  float left, top, right, bottom; /* device pixels */
  uint32_t flags;          /* kPvMenuItem* */
  char text[256];          /* UTF-8, cut at a character boundary */
} PvEditorMenuItem;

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
