/*
 * Prints and reads the PresetXMLTree settings document. BuildPresetXmlText writes the text
 * straight into a string, using TinyXML only for escaping. ParsePresetXml parses with TinyXML,
 * checks structure, maker and product, and collects (index, value) pairs by parameter name into a
 * PresetXmlContent without touching the plug-in; ApplyPresetXmlValues then sets the parameters.
 * IXMLParameters frames the text as an i32 length plus its bytes inside a state chunk and, when
 * reading, applies only a document judged ours.
 */
#include "state/preset_xml.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/plug/iplug_au.h"
#include "platform/plug/utf8_repair.h"
#include "state/locale_free_number.h"
#include "state/preset_library.h"
#include "state/xml_text_guard.h"

namespace {

// Major in the bits from 16 up, minor in bits 8 to 15, patch in the low byte: 0x010203 prints as
// "v1.2.3".
std::string PackedVersionText(int packed) {
  return "v" + std::to_string(packed >> 16) + "." + std::to_string((packed >> 8) & 0xFF) + "." +
         std::to_string(packed & 0xFF);
}

std::string Encoded(const std::string& text) {
  std::string out;
  TiXmlBase::EncodeString(text, &out);
  return out;
}

// ` name="value"`; in single quotes when the value holds a double quote, as TinyXML prints.
void AppendAttribute(std::string& out, const char* name, const std::string& value) {
  const char quote = value.find('"') == std::string::npos ? '"' : '\'';
  out += ' ';
  out += Encoded(name);
  out += '=';
  out += quote;
  out += Encoded(value);
  out += quote;
}

// An element holding only text, on one line. TinyXML leaves an empty text out: <Name />.
void AppendTextElement(std::string& out, const char* indent, const char* name, const char* text) {
  out += indent;
  out += '<';
  out += name;
  if (!text || !*text) {
    out += " />\n";
    return;
  }
  out += '>';
  out += Encoded(text);
  out += "</";
  out += name;
  out += ">\n";
}

// The text of the element's first child when that child is text; null otherwise.
const char* ElementText(const TiXmlElement* element) { return element ? element->GetText() : nullptr; }

// A null list, or one whose first entry is null, accepts only the plug-in's own product name.
bool IsAcceptedProduct(const char* name, const IPlugAU& plugin, const char* const* acceptedNames) {
  if (std::strcmp(name, plugin.Config().productName) == 0) return true;
  for (const char* const* n = acceptedNames; n && *n; ++n)
    if (std::strcmp(name, *n) == 0) return true;
  return false;
}

// Each parameter name with the first index that carries it.
class ParamsByName {
 public:
  explicit ParamsByName(const IPlugAU& plugin) {
    mIndex.reserve(size_t(plugin.NParams()));
    // emplace does not overwrite, so when a parameter name repeats, the lowest index wins.
    for (int i = 0; i < plugin.NParams(); ++i) mIndex.emplace(plugin.GetParam(i)->Name(), i);
  }
  int Find(const char* name) const {
    const auto it = mIndex.find(name);
    return it == mIndex.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string_view, int> mIndex;
};

}  // namespace

std::string BuildPresetXmlText(const IPlugAU& plugin, const double* values, const std::string& presetName) {
  // Printed directly, byte for byte as TinyXML's printer prints the document (four-space
  // indent, "\n"), with TinyXML's own escaping: building the tree first costs more than
  // the rescan of a folder of presets can afford.
  std::string out;
  out.reserve(size_t(plugin.NParams()) * 64 + 512);
  out += "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n";
  AppendTextElement(out, "    ", "PluginVendor", plugin.Config().mfrName);
  AppendTextElement(out, "    ", "PluginName", plugin.Config().productName);
  AppendTextElement(out, "    ", "PluginVersion", PackedVersionText(plugin.Config().vendorVersion).c_str());
  out += "    <Preset";
  AppendAttribute(out, "name", presetName);
  out += ">\n";
  // With no parameters the element prints empty, as TinyXML prints an element without children.
  if (plugin.NParams() == 0) {
    out += "        <Parameter />\n";
  } else {
    out += "        <Parameter>\n";
    for (int i = 0; i < plugin.NParams(); ++i) {
      out += "            <Param";
      AppendAttribute(out, "name", plugin.GetParam(i)->Name());
      // The document wants "%f" in every locale (TinyXML itself would print "%g").
      AppendAttribute(out, "val", FormatFixed6(values[i]));
      out += " />\n";
    }
    out += "        </Parameter>\n";
  }
  out += "    </Preset>\n</PresetXMLTree>\n";
  return out;
}

PresetXmlContent ParsePresetXml(const IPlugAU& plugin, const char* text, size_t length,
                                const char* const* acceptedNames) {
  PresetXmlContent content;
  size_t body = 0;
  // Parsing starts at the offset `body` that the check reports; a null or empty text stays kBad.
  if (!text || length == 0 || !XmlTextIsSafeToParse(text, length, body)) return content;
  // TinyXML wants a terminated text; the declaration is not needed to read the settings.
  const std::string terminated(text + body, length - body);
  TiXmlDocument doc;
  // The legacy encoding keeps bytes as they come, so a name that is not valid UTF-8 still parses
  // and is repaired when taken into presetName.
  doc.Parse(terminated.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (doc.Error()) return content;

  const TiXmlElement* root = doc.FirstChildElement("PresetXMLTree");
  if (!root) return content;
  const char* vendor = ElementText(root->FirstChildElement("PluginVendor"));
  const char* product = ElementText(root->FirstChildElement("PluginName"));
  if (!vendor || !product) return content;
  // Whether the document is ours is noted but not yet acted on: a foreign document is still
  // checked through, so a damaged one reports kBad rather than kForeign.
  const bool ours = std::strcmp(vendor, plugin.Config().mfrName) == 0 &&
                    IsAcceptedProduct(product, plugin, acceptedNames);
  // The version must be present; its value is not compared.
  if (!ElementText(root->FirstChildElement("PluginVersion"))) return content;
  const TiXmlElement* preset = root->FirstChildElement("Preset");
  if (!preset || !preset->FirstAttribute() || std::strcmp(preset->FirstAttribute()->Name(), "name") != 0)
    return content;
  const TiXmlElement* parameters = preset->FirstChildElement("Parameter");
  // The Parameter element's first child must be an element, so an empty <Parameter /> or leading
  // text leaves the document kBad.
  if (!parameters || !parameters->FirstChild() || !parameters->FirstChild()->ToElement()) return content;

  std::vector<std::pair<int, double>> values;
  const ParamsByName byName(plugin);
  for (const TiXmlElement* e = parameters->FirstChildElement(); e; e = e->NextSiblingElement()) {
    // Any sibling element other than Param makes the whole document kBad.
    if (std::strcmp(e->Value(), "Param") != 0) return content;
    const char* name = e->Attribute("name");
    // A Param with a missing or empty name is skipped, not refused.
    if (!name || !*name) continue;
    // A Param without a value sets 0.0; a value that is there but no finite number marks
    // a damaged document, which is refused whole.
    const char* valText = e->Attribute("val");
    double value = 0.0;
    if (valText && !ParseFiniteNumber(valText, value)) {
      content.problem = "a value is not a number";
      return content;
    }
    const int index = byName.Find(name);
    // A name no parameter carries is dropped; a name given twice keeps both pairs, so applying
    // them in order leaves the later value.
    if (index >= 0) values.emplace_back(index, value);
  }
  content.verdict = ours ? PresetXmlContent::kOurs : PresetXmlContent::kForeign;
  content.problem = ours ? "" : "a preset of another product";
  // A foreign document yields neither name nor values, only its verdict and message.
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
    // The table is checked per index, so parameters outside it keep their current values.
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
  // The length goes first as i32 and the text follows without a terminator; ReadStateXml reads
  // back the same framing.
  chunk.Put(int32_t(text.size()));
  chunk.PutBytes(text.data(), text.size());
  return true;
}

int IXMLParameters::ReadStateXml(IPlugAU& plugin, const IByteChunk& chunk, int64_t position, bool namedOnly,
                                 const NamedPresetParam* table) {
  int32_t length = 0;
  // A length that cannot be read, or one below 1, returns 0 with nothing applied.
  if (chunk.Get(&length, position) < 0 || length < 1) return 0;
  const int64_t textStart = position + 4;
  // Both terms are widened to 64 bits, so a large length cannot wrap the sum before the bounds
  // test.
  if (uint64_t(textStart) + uint64_t(length) > chunk.Size()) return 0;
  const char* text = reinterpret_cast<const char*>(chunk.Data() + textStart);
  const void* zero = std::memchr(text, 0, size_t(length));
  // The text is cut at its first zero byte, while the returned end still covers all L bytes.
  const size_t textLength = zero ? size_t(static_cast<const char*>(zero) - text) : size_t(length);
  const PresetXmlContent content = ParsePresetXml(plugin, text, textLength, nullptr);
  if (content.verdict != PresetXmlContent::kOurs) return 0;
  const int64_t end = textStart + length;
  // The end must fit the int return; beyond INT32_MAX the read fails as a whole.
  if (end > INT32_MAX) return 0;
  // The name reaches slot 0 only for a document of this product, before its values are applied.
  if (IPlugAU::IPreset* slot = plugin.GetPreset(0)) slot->name = CutUtf8(content.presetName, kPresetNameSize - 1);
  ApplyPresetXmlValues(plugin, content, namedOnly, table);
  return int(end);
}
