"""Prints a workbook as openpyxl reads it, as JSON: per sheet its name, frozen cell, column widths and
rows of [type, value, number format] cells (dates and times in ISO form with milliseconds)."""
import datetime
import json
import sys

import openpyxl


def cell(c):
    v = c.value
    if isinstance(v, datetime.datetime):
        v = v.isoformat(timespec="milliseconds")
    elif isinstance(v, (datetime.date, datetime.time)):
        v = v.isoformat()
    elif isinstance(v, float):
        v = repr(v)
    elif isinstance(v, int) and not isinstance(v, bool):
        v = str(v)
    return [c.data_type, v, c.number_format]


book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    widths = {k: d.width for k, d in ws.column_dimensions.items()}
    rows = [[cell(c) for c in row] for row in ws.iter_rows()]
    sheets.append({"name": ws.title, "freeze": ws.freeze_panes, "widths": widths, "rows": rows})
json.dump(sheets, sys.stdout, ensure_ascii=False)
