"""Prints a MAT file as JSON in read_mat.m's form: v7 as scipy.io.loadmat reads it ("scipy"), v7.3 as h5py
reads it ("h5py", with each object's MATLAB_class and the file's header text)."""
import json
import sys


def number(x):
    text = format(float(x), ".17g")
    return {"nan": "NaN", "inf": "Inf", "-inf": "-Inf"}.get(text, text)


def from_scipy(v):
    import numpy
    if v.dtype.names:  # a 1x1 struct
        return {"class": "struct", "names": list(v.dtype.names),
                "fields": {n: from_scipy(v[n][0, 0]) for n in v.dtype.names}}
    if v.dtype == object:
        return {"class": "cell", "size": list(v.shape),
                "values": ["".join(c.ravel()) if c.size else "" for c in v.ravel(order="F")]}
    if v.dtype.kind == "U":
        return {"class": "char", "text": "".join(v.ravel()) if v.size else ""}
    names = {numpy.float64: "double", numpy.int64: "int64"}
    return {"class": names.get(v.dtype.type, str(v.dtype)), "size": list(v.shape),
            "values": [number(x) for x in v.ravel(order="F")]}


def from_h5py(f, v):
    import h5py
    kind = v.attrs["MATLAB_class"].decode()
    if isinstance(v, h5py.Group):
        names = [b"".join(n).decode() for n in v.attrs["MATLAB_fields"]] if "MATLAB_fields" in v.attrs else list(v.keys())
        return {"class": kind, "names": names, "fields": {n: from_h5py(f, v[n]) for n in v.keys()}}
    data = v[()]
    if kind == "char":
        return {"class": kind, "text": "".join(map(chr, data.ravel())) if data.size > 0 and not v.attrs.get("MATLAB_empty") else ""}
    shape = list(reversed(data.shape))
    if v.attrs.get("MATLAB_empty"):
        return {"class": kind, "size": [int(s) for s in data.ravel()], "values": []}
    return {"class": kind, "size": shape, "values": [number(x) for x in data.ravel()]}


path, reader = sys.argv[1], sys.argv[2]
with open(path, "rb") as raw:
    header = raw.read(116).decode("ascii").rstrip(" \0")
if reader == "scipy":
    import scipy.io
    mat = scipy.io.loadmat(path, chars_as_strings=False)
    result = {n: from_scipy(v) for n, v in mat.items() if not n.startswith("__")}
else:
    import h5py
    with h5py.File(path, "r") as f:
        result = {n: from_h5py(f, f[n]) for n in f.keys() if not n.startswith("#")}
result["header"] = header
json.dump(result, sys.stdout, ensure_ascii=False)
