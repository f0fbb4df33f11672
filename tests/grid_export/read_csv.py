"""Prints a CSV file as pandas reads it with its defaults (the time column parsed as dates), as JSON: its
columns, their dtypes and every value as text (time stamps with milliseconds)."""
import json
import sys

import pandas

path, time_column = sys.argv[1], sys.argv[2]
frame = pandas.read_csv(path, parse_dates=[time_column] if time_column else False)
values = []
for _, row in frame.iterrows():
    out = []
    for name in frame.columns:
        v = row[name]
        if pandas.isna(v) and not isinstance(v, float):
            out.append(None)
        elif hasattr(v, "isoformat"):
            out.append(v.isoformat(timespec="milliseconds"))
        else:
            out.append(repr(v) if isinstance(v, float) else str(v))
    values.append(out)
json.dump({"columns": list(frame.columns), "dtypes": [str(t) for t in frame.dtypes], "values": values},
          sys.stdout, ensure_ascii=False)
