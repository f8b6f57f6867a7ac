"""Independent reader of the saved-state container.

Reads the chunk as hex on standard input and the container's start offset as the first
argument; checks the frame with struct and prints, one number per line: container size,
container version, settings size, settings version, L, curve size, curve version, N, the
container's end, the count of Param elements, then every Param value (float of its "val"),
then the N frequencies and the N values of the curve. Exits non-zero on any mismatch.
"""
import struct
import sys
import xml.etree.ElementTree as ET

data = bytes.fromhex(sys.stdin.read().strip())
s = int(sys.argv[1])


def u32(pos):
    return struct.unpack_from("<I", data, pos)[0]


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


if data[s:s + 4] != b"RIFF":
    fail("no RIFF")
container_size, version = u32(s + 4), u32(s + 8)
if data[s + 12:s + 16] != b"QVCM" or data[s + 16:s + 20] != b"QVCS":
    fail("tags")
settings_size, settings_version = u32(s + 20), u32(s + 24)
(length,) = struct.unpack_from("<i", data, s + 28)
if settings_size != length + 8:
    fail("settings size")
text = data[s + 32:s + 32 + length]
p = s + 24 + settings_size + (settings_size & 1)
if settings_size & 1 and data[s + 32 + length] != 0:
    fail("pad")
if data[p:p + 4] != b"QVE0":
    fail("curve tag")
curve_size, curve_version = u32(p + 4), u32(p + 8)
(n,) = struct.unpack_from("<i", data, p + 12)
if curve_size != 8 + 16 * n:
    fail("curve size")
freqs = struct.unpack_from("<%dd" % n, data, p + 16)
values = struct.unpack_from("<%dd" % n, data, p + 16 + 8 * n)
end = s + 8 + container_size + (container_size & 1)
if end != p + 8 + curve_size or end != len(data):
    fail("container size")

root = ET.fromstring(text.decode("utf-8"))
if root.tag != "PresetXMLTree" or root.get("version") != "1":
    fail("root")
children = [c.tag for c in root]
if children != ["PluginVendor", "PluginName", "PluginVersion", "Preset"]:
    fail("children %r" % children)
params = root.find("Preset").find("Parameter").findall("Param")
for param in params:
    if list(param.attrib.keys()) != ["name", "val"]:
        fail("attribute order")
    whole, _, decimals = param.get("val").lstrip("-").partition(".")
    if len(decimals) != 6 or not whole.isdigit():
        fail("not %%f: %s" % param.get("val"))

out = [container_size, version, settings_size, settings_version, length, curve_size,
       curve_version, n, end, len(params)]
out += [float(param.get("val")) for param in params]
out += list(freqs) + list(values)
print("\n".join(repr(float(v)) for v in out))
