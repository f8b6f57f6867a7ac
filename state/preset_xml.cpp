#include "state/preset_xml.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>

#include "platform/plug/iplug_au.h"
#include "platform/plug/utf8_repair.h"
#include "state/locale_free_number.h"
#include "state/preset_library.h"
#include "state/xml_text_guard.h"

namespace {

std::string PackedVersionText(int packed) {
  return "v" + std::to_string(packed >> 16) + "." + std::to_string((packed >> 8) & 0xFF) + "." +
         std::to_string(packed & 0xFF);
}

void AddTextElement(TiXmlElement& parent, const char* name, const char* text) {
  auto* element = new TiXmlElement(name);
  element->LinkEndChild(new TiXmlText(text));
  parent.LinkEndChild(element);
}

// The text of the element's first child when that child is text; null otherwise.
const char* ElementText(const TiXmlElement* element) { return element ? element->GetText() : nullptr; }

bool IsAcceptedProduct(const char* name, const IPlugAU& plugin, const char* const* acceptedNames) {
  if (std::strcmp(name, plugin.Config().productName) == 0) return true;
  for (const char* const* n = acceptedNames; n && *n; ++n)
    if (std::strcmp(name, *n) == 0) return true;
  return false;
}

int FindParamByName(const IPlugAU& plugin, const char* name) {
  for (int i = 0; i < plugin.NParams(); ++i)
    if (std::strcmp(plugin.GetParam(i)->Name(), name) == 0) return i;
  return -1;
}

}  // namespace

std::string BuildPresetXmlText(const IPlugAU& plugin, const double* values, const std::string& presetName) {
  TiXmlDocument doc;
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* root = new TiXmlElement("PresetXMLTree");
  root->SetAttribute("version", "1");
  doc.LinkEndChild(root);
  AddTextElement(*root, "PluginVendor", plugin.Config().mfrName);
  AddTextElement(*root, "PluginName", plugin.Config().productName);
  AddTextElement(*root, "PluginVersion", PackedVersionText(plugin.Config().vendorVersion).c_str());
  auto* preset = new TiXmlElement("Preset");
  preset->SetAttribute("name", presetName.c_str());
  root->LinkEndChild(preset);
  auto* parameters = new TiXmlElement("Parameter");
  preset->LinkEndChild(parameters);
  for (int i = 0; i < plugin.NParams(); ++i) {
    auto* param = new TiXmlElement("Param");
    param->SetAttribute("name", plugin.GetParam(i)->Name());
    // TinyXML prints doubles with "%g" and the C locale; the document wants "%f" always.
    param->SetAttribute("val", FormatFixed6(values[i]).c_str());
    parameters->LinkEndChild(param);
  }
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  doc.Accept(&printer);
  return printer.Str();
}

PresetXmlContent ParsePresetXml(const IPlugAU& plugin, const char* text, size_t length,
                                const char* const* acceptedNames) {
  PresetXmlContent content;
  size_t body = 0;
  if (!text || length == 0 || !XmlTextIsSafeToParse(text, length, body)) return content;
  // TinyXML wants a terminated text; the declaration is not needed to read the settings.
  const std::string terminated(text + body, length - body);
  TiXmlDocument doc;
  doc.Parse(terminated.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (doc.Error()) return content;

  const TiXmlElement* root = doc.FirstChildElement("PresetXMLTree");
  if (!root) return content;
  const char* vendor = ElementText(root->FirstChildElement("PluginVendor"));
  const char* product = ElementText(root->FirstChildElement("PluginName"));
  if (!vendor || !product) return content;
  const bool ours = std::strcmp(vendor, plugin.Config().mfrName) == 0 &&
                    IsAcceptedProduct(product, plugin, acceptedNames);
  if (!ElementText(root->FirstChildElement("PluginVersion"))) return content;
  const TiXmlElement* preset = root->FirstChildElement("Preset");
  if (!preset || !preset->FirstAttribute() || std::strcmp(preset->FirstAttribute()->Name(), "name") != 0)
    return content;
  const TiXmlElement* parameters = preset->FirstChildElement("Parameter");
  if (!parameters || !parameters->FirstChild() || !parameters->FirstChild()->ToElement()) return content;

  std::vector<std::pair<int, double>> values;
  for (const TiXmlElement* e = parameters->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (std::strcmp(e->Value(), "Param") != 0) return content;
    const char* name = e->Attribute("name");
    if (!name || !*name) continue;
    // A Param without a value sets 0.0; a value that is there but no finite number marks
    // a damaged document, which is refused whole.
    const char* valText = e->Attribute("val");
    double value = 0.0;
    if (valText && !ParseFiniteNumber(valText, value)) {
      content.problem = "a value is not a number";
      return content;
    }
    const int index = FindParamByName(plugin, name);
    if (index >= 0) values.emplace_back(index, value);
  }
  content.verdict = ours ? PresetXmlContent::kOurs : PresetXmlContent::kForeign;
  content.problem = ours ? "" : "a preset of another product";
  if (ours) {
    content.presetName = RepairUtf8(preset->FirstAttribute()->Value());
    content.values = std::move(values);
  }
  return content;
}

void ApplyPresetXmlValues(IPlugAU& plugin, const PresetXmlContent& content, bool namedOnly,
                          const NamedPresetParam* table) {
  if (content.verdict != PresetXmlContent::kOurs) return;
  for (const auto& [index, value] : content.values) {
    if (namedOnly && !IsNamedPresetParam(table, index)) continue;
    IParam* param = plugin.GetParam(index);
    param->Set(param->Constrain(value));
  }
}

bool IXMLParameters::WriteStateXml(const IPlugAU& plugin, IByteChunk& chunk) {
  std::vector<double> values(size_t(plugin.NParams()));
  for (int i = 0; i < plugin.NParams(); ++i) values[size_t(i)] = plugin.GetParam(i)->Value();
  const IPlugAU::IPreset* slot = plugin.GetPreset(0);
  return WritePresetXml(plugin, values.data(), chunk, slot ? slot->name.c_str() : "");
}

bool IXMLParameters::WritePresetXml(const IPlugAU& plugin, const double* values, IByteChunk& chunk,
                                    const char* presetName) {
  const std::string text = BuildPresetXmlText(plugin, values, presetName ? presetName : "");
  if (text.empty()) return false;
  chunk.Put(int32_t(text.size()));
  chunk.PutBytes(text.data(), text.size());
  return true;
}

int IXMLParameters::ReadStateXml(IPlugAU& plugin, const IByteChunk& chunk, int64_t position, bool namedOnly,
                                 const NamedPresetParam* table) {
  int32_t length = 0;
  if (chunk.Get(&length, position) < 0 || length < 1) return 0;
  const int64_t textStart = position + 4;
  if (uint64_t(textStart) + uint64_t(length) > chunk.Size()) return 0;
  const char* text = reinterpret_cast<const char*>(chunk.Data() + textStart);
  const void* zero = std::memchr(text, 0, size_t(length));
  const size_t textLength = zero ? size_t(static_cast<const char*>(zero) - text) : size_t(length);
  const PresetXmlContent content = ParsePresetXml(plugin, text, textLength, nullptr);
  if (content.verdict != PresetXmlContent::kOurs) return 0;
  const int64_t end = textStart + length;
  if (end > INT32_MAX) return 0;
  if (IPlugAU::IPreset* slot = plugin.GetPreset(0)) slot->name = CutUtf8(content.presetName, kPresetNameSize - 1);
  ApplyPresetXmlValues(plugin, content, namedOnly, table);
  return int(end);
}
