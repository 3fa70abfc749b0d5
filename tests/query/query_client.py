#!/usr/bin/env python3
"""An outside program of the query interface: loads the settings library with
ctypes, agrees on an API version, opens a handle on a printer by name, sets and
reads status items, reads last errors and closes the handle.

usage: query_client.py LIBRARY ZOLPHOST DESCRIPTION
"""
import ctypes
import os
import subprocess
import sys
import tempfile

PRINTER = b"Office A4"
ITEM_DIRECTION, ITEM_ORDER, ITEM_REVERSAL = 22, 23, 24


class ValueRecord(ctypes.Structure):
    _fields_ = [("version", ctypes.c_uint32), ("value", ctypes.c_uint32),
                ("words", ctypes.c_uint32 * 5), ("switch", ctypes.c_uint32)]


def bind(path):
    lib = ctypes.CDLL(path)
    u32, i32, p = ctypes.c_uint32, ctypes.c_int32, ctypes.c_void_p
    lib.ZOLPDrvCheckAPIVer.argtypes, lib.ZOLPDrvCheckAPIVer.restype = [ctypes.c_char_p], i32
    lib.ZOLPDrvEnable.argtypes, lib.ZOLPDrvEnable.restype = [ctypes.c_char_p], u32
    lib.ZOLPDrvInit.argtypes, lib.ZOLPDrvInit.restype = [u32, ctypes.POINTER(i32 * 2)], i32
    lib.ZOLPDrvDisable.argtypes, lib.ZOLPDrvDisable.restype = [u32], i32
    lib.ZOLPDrvGetLastError.argtypes, lib.ZOLPDrvGetLastError.restype = [u32], i32
    lib.ZOLPDrvSetStatus.argtypes, lib.ZOLPDrvSetStatus.restype = [u32, u32, p, p, i32], i32
    lib.ZOLPDrvGetStatus.argtypes, lib.ZOLPDrvGetStatus.restype = [u32, u32, p, u32], i32
    lib.ZOLPDrvGetCaps.argtypes, lib.ZOLPDrvGetCaps.restype = [u32, u32, p], i32
    return lib


def expect(what, got, want):
    if got != want:
        sys.exit(f"{what}: got {got!r}, want {want!r}")


def set_item(lib, handle, item, value, changed=None):
    record = ValueRecord(1, value)
    return lib.ZOLPDrvSetStatus(handle, item, ctypes.byref(record), changed, 0)


def get_item(lib, handle, item):
    record = ValueRecord(0, 0xDEAD)
    expect(f"size of item {item}", lib.ZOLPDrvGetStatus(handle, item, ctypes.byref(record), 0), 32)
    return record.value


def open_handle(lib, version):
    handle = lib.ZOLPDrvEnable(PRINTER)
    expect("handle opened", handle != 0, True)
    init = (ctypes.c_int32 * 2)(0, version)
    expect("init", lib.ZOLPDrvInit(handle, ctypes.byref(init)), 1)
    return handle


def session(library, role):
    """One process's use of the interface."""
    lib = bind(library)
    expect("version asked by the driver INI", lib.ZOLPDrvCheckAPIVer(PRINTER), 12)
    expect("unknown printer", lib.ZOLPDrvEnable(b"No Such Printer"), 0)
    handle = open_handle(lib, 18)
    expect("fresh last error", lib.ZOLPDrvGetLastError(handle), 0)
    expect("bitmap size at version 12", lib.ZOLPDrvGetCaps(handle, 0, None), 64)

    changed = (ctypes.c_ubyte * 64)()
    expect("set direction", set_item(lib, handle, ITEM_DIRECTION, 1, changed), 0)
    expect("order moved with it", bool(changed[(ITEM_ORDER - 1) // 8] & (0x80 >> ((ITEM_ORDER - 1) % 8))), True)
    expect("direction read back", get_item(lib, handle, ITEM_DIRECTION), 1)
    expect("order read back", get_item(lib, handle, ITEM_ORDER), 1)

    expect("reversal refused", set_item(lib, handle, ITEM_REVERSAL, 1, changed), -1)
    expect("refused code", lib.ZOLPDrvGetLastError(handle), 7)
    expect("bitmap after a refusal", bytes(changed), bytes(64))
    expect("unknown item", set_item(lib, handle, 300, 1), -1)
    expect("unknown item code", lib.ZOLPDrvGetLastError(handle), 2)
    expect("success keeps the code", set_item(lib, handle, ITEM_DIRECTION, 0), 0)
    expect("code kept", lib.ZOLPDrvGetLastError(handle), 2)

    expect("close", lib.ZOLPDrvDisable(handle), 1)
    expect("closed handle", lib.ZOLPDrvGetLastError(handle), -1)
    expect("forged handle", lib.ZOLPDrvGetLastError(handle + 77), -1)
    print(f"{role}: ok")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--session":
        session(sys.argv[2], "child")
        return
    library, zolphost, description = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as root:
        subprocess.run([zolphost, "machine", "init", root], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([zolphost, "--root", root, "printer", "add", PRINTER.decode(), "--description", description,
                        "--driver", "ZOLP Office 3570"], check=True, stdout=subprocess.DEVNULL)
        driver_folder = os.path.join(root, "c", "Windows", "System32", "spool", "drivers", "x64", "3")
        with open(os.path.join(driver_folder, "KQ5CE170.ini"), "w", newline="\r\n") as ini:
            ini.write("[ZOLPAPI]\nZOLPAPIVer=12\n")
        os.environ["ZOLP_WINROOT"] = root
        # Two processes at once on one printer, each with its own handle.
        child = subprocess.Popen([sys.executable, __file__, "--session", library])
        session(library, "parent")
        expect("child process", child.wait(), 0)


if __name__ == "__main__":
    main()
