#!/usr/bin/env python3
"""Describes a keyed archive of server records as JSON, read with nothing but plistlib."""
import json
import plistlib
import sys

with open(sys.argv[1], "rb") as archive_file:
    archive = plistlib.load(archive_file)

objects = archive["$objects"]


def resolve(uid):
    return objects[uid.data]


def describe_value(uid):
    if uid.data == 0:
        return None
    value = resolve(uid)
    return value if isinstance(value, str) else {"unexpected": repr(value)}


def describe_class(entry):
    return {"classname": entry["$classname"], "classes": entry["$classes"]}


top = archive["$top"]
root_uid = top.get("tssdata5")
description = {
    "format": "binary" if open(sys.argv[1], "rb").read(8) == b"bplist00" else "other",
    "archiver": archive["$archiver"],
    "version": archive["$version"],
    "null": objects[0],
    "rootIsUid": isinstance(root_uid, plistlib.UID),
    "classEntries": sum(1 for o in objects if isinstance(o, dict) and "$classname" in o),
}
if isinstance(root_uid, plistlib.UID):
    root = resolve(root_uid)
    description["list"] = describe_class(resolve(root["$class"]))
    description["records"] = []
    for element in root["NS.objects"]:
        record = resolve(element)
        keys = {key: describe_value(value) for key, value in record.items() if key != "$class"}
        description["records"].append({"class": describe_class(resolve(record["$class"])), "keys": keys})
json.dump(description, sys.stdout)
