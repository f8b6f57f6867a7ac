// The factory presets made into library records, once, while the parameters are defined.
#include "core/plendor_v4.h"
#include "state/factory_presets.h"

int PlendorV4::MakeFactoryPresets() {
  PresetLibrary& library = Presets();
  MakePresetRecordFromNamedParams(&library.mInit, "Init", 0, nullptr);
  for (const FactoryPreset& preset : kFactoryPresets)
    MakePresetFromNamedParams(preset.name, preset.count, preset.values);
  // The host sees a single slot, named "Init" until a preset replaces it.
  CopyPresetToSlot(library.mInit, 0);
  return int(library.mFactory.size());
}
