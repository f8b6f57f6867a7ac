// The factory presets made into library records, once, while the parameters are defined.
#include "core/plendor_v4.h"
#include "state/factory_presets.h"

int PlendorV4::MakeFactoryPresets() {
  PresetLibrary& library = Presets();
  MakePresetRecordFromNamedParams(&library.mInit, "Init", 0, nullptr);
  const FactoryPreset& init = kFactoryPresets[0];
  MakePresetFromNamedParams(init.name, init.count, init.values);
  // The host sees a single slot, named "Init" until a preset replaces it.
  CopyPresetToSlot(library.mInit, 0);
  for (int i = 1; i < kNumFactoryPresets; ++i)
    MakePresetFromNamedParams(kFactoryPresets[i].name, kFactoryPresets[i].count, kFactoryPresets[i].values);
  return int(library.mFactory.size());
}
