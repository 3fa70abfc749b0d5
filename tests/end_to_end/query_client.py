#!/usr/bin/env python3
"""An outside program of the query interface: loads the settings library with
ctypes, agrees on an API version, opens a handle on a printer by name, sets and
reads status items, reads last errors and closes the handle.

It also drives a constraint session as a print workflow would: a job's
"@PJL SET" lines with an unknown one, a change that the printer's rules force,
an update of a command the job did not carry, and the values a command offers.

usage: query_client.py LIBRARY ZOLPHOST DESCRIPTION SESSION_DESCRIPTION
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


def bind_sessions(lib):
    p, i32, cp = ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p
    pi = ctypes.POINTER(ctypes.c_int)
    lib.ExcGetExclusive.argtypes, lib.ExcGetExclusive.restype = [cp], p
    lib.ExcFreeExclusive.argtypes, lib.ExcFreeExclusive.restype = [p], None
    lib.ExcSetCommandBase.argtypes, lib.ExcSetCommandBase.restype = [p, cp, pi], i32
    lib.ExcUpdateCommand.argtypes, lib.ExcUpdateCommand.restype = [p, cp, pi], i32
    for name in ("ExcGetCommandBase", "ExcGetCommandChange"):
        getattr(lib, name).argtypes, getattr(lib, name).restype = [p, i32, p, pi], i32
    lib.ExcGetPrinterOption.argtypes, lib.ExcGetPrinterOption.restype = [p, cp, i32, p, pi], i32


def fetch(getter, *args):
    """The two-call size protocol: ask for the size, then for the text."""
    needed = ctypes.c_int(-1)
    expect("size asked", getter(*args, 0, None, ctypes.byref(needed)) in (0, 1), True)
    if needed.value == 0:
        return b""
    buffer = ctypes.create_string_buffer(needed.value)
    expect("copied", getter(*args, needed.value, buffer, ctypes.byref(needed)), 0)
    return buffer.raw[:needed.value]


def constraint_session(library):
    lib = bind(library)
    bind_sessions(lib)
    session = lib.ExcGetExclusive(b"Session Printer")
    expect("session opened", bool(session), True)
    job = (b"@PJL SET APLPAGESIZE = A4 \r\n@PJL SET JOBNAME = REPORT \r\n"
           b"@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n@PJL SET TRAY = TRAY1 \r\n"
           b"@PJL SET STAPLE = LEFTTOP \r\n@PJL SET DUPLEX = OFF \r\n")
    change_length = ctypes.c_int(-1)
    expect("base taken", lib.ExcSetCommandBase(session, job, ctypes.byref(change_length)), 0)
    base = fetch(lib.ExcGetCommandBase, session)
    expect("unknown name dropped", b"JOBNAME" in base, False)
    expect("base in client order", base.split(b"\r\n")[0], b"@PJL SET APLPAGESIZE = A4 ")
    expect("duplex forces staple off",
           lib.ExcUpdateCommand(session, b"@PJL SET DUPLEX = ON \r\n", ctypes.byref(change_length)), 1)
    expect("change reported", fetch(lib.ExcGetCommandChange, session), b"@PJL SET STAPLE = OFF \r\n\0")
    expect("reported once", fetch(lib.ExcGetCommandChange, session), b"")
    expect("command not in the base",
           lib.ExcUpdateCommand(session, b"@PJL SET COPIES = 2 \r\n", ctypes.byref(change_length)), 0)
    expect("trays offered", fetch(lib.ExcGetPrinterOption, session, b"TRAY"), b"ALL\0TRAY1\0TRAY2\0\0")
    lib.ExcFreeExclusive(session)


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
    library, zolphost, description, session_description = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as root:
        subprocess.run([zolphost, "machine", "init", root], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([zolphost, "--root", root, "printer", "add", PRINTER.decode(), "--description", description,
                        "--driver", "ZOLP Office 3570"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([zolphost, "--root", root, "printer", "add", "Session Printer", "--description",
                        session_description, "--driver", "ZOLP Office 3570"], check=True, stdout=subprocess.DEVNULL)
        driver_folder = os.path.join(root, "c", "Windows", "System32", "spool", "drivers", "x64", "3")
        with open(os.path.join(driver_folder, "KQ5CE170.ini"), "w", newline="\r\n") as ini:
            ini.write("[ZOLPAPI]\nZOLPAPIVer=12\n")
        os.environ["ZOLP_WINROOT"] = root
        # Two processes at once on one printer, each with its own handle.
        child = subprocess.Popen([sys.executable, __file__, "--session", library])
        session(library, "parent")
        expect("child process", child.wait(), 0)
        constraint_session(library)
        print("constraint session: ok")


if __name__ == "__main__":
    main()
