// One plug-in instance as a host holds it: the loaded library, the interface record from
// its factory, and the operations found through Lookup. Everything goes through the
// component interface; nothing of the plug-in is linked.
#pragma once

#include <string>
#include <vector>

#include "platform/component/component_abi.h"

struct HostParameter {
  int index = 0;
  PvParameterInfo info{};
};

// The plug-in library a host loads by default: ../lib/PlendorV4.so beside the running program.
std::string DefaultPluginPath();

class PluginInstance {
 public:
  // Loads the library and opens one instance; throws std::runtime_error with a message
  // naming the library and the problem.
  explicit PluginInstance(const std::string& libraryPath);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  // Each throws std::runtime_error naming what failed.
  void SetHostIdentifier(const std::string& name, int major, int minor, int patch);
  void SetSampleRate(double rate);
  void SetMaximumFrames(unsigned frames);
  void SetChannels(int channels);
  void Initialize();
  void Uninitialize();

  std::vector<HostParameter> Parameters() const;
  int FindParameter(const std::string& name) const;  // -1 when no parameter has that name
  double GetParameter(int index) const;
  void SetParameter(int index, double value);
  std::string ValueText(int index, double value) const;
  double ValueFromText(int index, const std::string& text) const;
  // A list parameter's entries in the order of their values (entry i is minimum + i);
  // empty for a parameter that is not a list.
  std::vector<std::string> ListEntries(int index) const;
  bool HasEditor() const;
  // The latency the plug-in reports to the host, in samples.
  int Latency() const;
  // The host's main-thread timer firing once.
  void RunIdle();
  // Listeners may be called from the audio thread; they stay registered until removed.
  void AddPropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData);
  void RemovePropertyListener(PvPropertyId id, PvPropertyListenerProc proc, void* userData);
  // One block through the plug-in (audio thread); returns the plug-in's status.
  PvStatus Render(uint32_t frames, const PvBufferList& input, PvBufferList& output, double sampleTime);

  PvStatus GetPropertyInfo(PvPropertyId id, PvScope scope, PvElement element, uint32_t* size,
                           bool* writable) const;
  PvStatus GetProperty(PvPropertyId id, PvScope scope, PvElement element, void* data,
                       uint32_t* size) const;
  PvStatus SetProperty(PvPropertyId id, PvScope scope, PvElement element, const void* data,
                       uint32_t size);

 private:
  template <class Proc>
  Proc Method(int16_t selector) const;

  std::string mPath;
  void* mLibrary = nullptr;
  PvPlugInInterface* mInterface = nullptr;
  bool mOpen = false;
};
