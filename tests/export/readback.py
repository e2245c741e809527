"""Reads a DIAdem export and a text export of the same cycles back with numpy and checks them against
each other: the channel files against keys 220-222 of the header, the curve block against the text."""
import sys

import numpy

dat_path, txt_path = sys.argv[1], sys.argv[2]
folder = dat_path.rsplit("/", 1)[0]

blocks, block = [], None
with open(dat_path, encoding="cp1252", newline="") as f:
    for line in f.read().split("\r\n"):
        if line == "#BEGINCHANNELHEADER":
            block = {}
        elif line == "#ENDCHANNELHEADER":
            blocks.append(block)
            block = None
        elif block is not None:
            key, _, value = line.partition(",")
            block[key] = value

files = {}
for b in blocks:
    files.setdefault(b["211"], []).append(b)
for name, columns in files.items():
    count, stride = int(columns[0]["220"]), int(columns[0]["222"])
    data = numpy.fromfile(folder + "/" + name, "<f4").reshape(-1, stride)
    assert data.shape[0] == count, (name, data.shape, count)
    assert [int(c["221"]) for c in columns] == list(range(1, stride + 1)), name
    assert all(c["214"] == "REAL32" and c["213"] == "BLOCK" for c in columns), name
    files[name] = data

with open(txt_path, encoding="cp1252", newline="") as f:
    lines = f.read().split("\r\n")
end = lines.index("")  # the curve block ends before the empty line of [DATA2]
assert lines[0].split("\t")[0] == "Crankangle" and lines[1].split("\t")[0] == "\u00b0CA", lines[:2]
text_curves = numpy.loadtxt(lines[2:end], delimiter="\t", ndmin=2)
curves = files[[n for n in files if n.endswith(".r01")][0]]
assert text_curves.shape == curves.shape, (text_curves.shape, curves.shape)
assert numpy.allclose(text_curves, curves, atol=1e-4, rtol=1e-6)
values = numpy.loadtxt(lines[end + 4:], delimiter="\t", ndmin=2)
assert numpy.allclose(values, files[[n for n in files if n.endswith(".r02")][0]], atol=1e-3)
print("read back", {n: d.shape for n, d in files.items()})
