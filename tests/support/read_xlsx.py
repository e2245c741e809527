"""Reads a workbook back with openpyxl and prints what a test checks as JSON: the sheets in order, the
active one, those whose tab is selected, each sheet's size, and the cells of its first 30 rows and its last row with their types
(n number, s text, d date as "yyyy-mm-dd hh:mm:ss")."""
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], read_only=False)
out = {"sheets": book.sheetnames, "active": book.active.title,
       "selected": [s.title for s in book.worksheets if s.sheet_view.tabSelected], "size": {}, "cells": {}}
for sheet in book.worksheets:
    out["size"][sheet.title] = [sheet.max_row, sheet.max_column]
    rows = set(range(1, min(sheet.max_row, 30) + 1)) | {sheet.max_row}
    for r in sorted(rows):
        for c in range(1, sheet.max_column + 1):
            cell = sheet.cell(row=r, column=c)
            v = cell.value
            if v is None:
                continue
            if isinstance(v, datetime.datetime):
                typed = ["d", v.strftime("%Y-%m-%d %H:%M:%S")]
            elif isinstance(v, (int, float)):
                typed = ["n", float(v)]
            else:
                typed = ["s", str(v)]
            out["cells"][sheet.title + "!" + cell.coordinate] = typed
json.dump(out, sys.stdout)
