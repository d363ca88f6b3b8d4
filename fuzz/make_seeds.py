#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each seed is a case worth starting from: a valid input of every shape the
reader knows, and the hostile ones that once went wrong or sit on a limit.
Run it after changing a seed here; the files it writes are kept in the tree
(scripts/fuzz adds what libFuzzer finds to a corpus in its build folder,
never here).
"""
import os
import plistlib
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def u32(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def u16(value):
    return struct.pack("<H", value)


def u64(value):
    return struct.pack("<Q", value)


# Property lists ------------------------------------------------------------

def hand_made_binary(objects, top=0):
    """A binary property list of the given encoded objects: 2-byte offsets,
    1-byte references."""
    out = b"bplist00"
    offsets = []
    for o in objects:
        offsets.append(len(out))
        out += o
    table_at = len(out)
    out += b"".join(struct.pack(">H", o) for o in offsets)
    trailer = bytes(6) + bytes([2, 1]) + struct.pack(">QQQ", len(objects), top, table_at)
    return out + trailer


def xml(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + body + '</plist>\n')


def every_kind():
    import datetime
    return {
        "text": "a & b < c > d \"q\" 'a' \u00a9 \u0192 \u20ac",
        "spaces": "  leading and trailing\n\tlines  ",
        " \t": "\n\t  ",
        "": "",
        "key <&>": True,
        "flag": True,
        "false": False,
        "integral real": 5.0,
        "reals": [0.1, -2.5e-300, 1e21, -0.0, sys.float_info.max],
        "min": -(2 ** 63),
        "max": 2 ** 63 - 1,
        "data": bytes([0, 1, 2, 0xFE, 0xFF]),
        "long data": bytes([0xA5]) * 200,
        "date": datetime.datetime(2020, 1, 2, 3, 4, 5),
        "before 2001": datetime.datetime(2000, 1, 1),
        "inner": {"zeta": -1, "empty dict": {}, "empty array": []},
        "rows": [{"a": "a0", "b": "b0"}, {"a": "a1", "c": "c1"}, {"b": "b2"}, {"a": "a3", "b": "b3", "c": "c3"}],
    }


def nested_arrays(depth):
    return "<array>" * depth + "</array>" * depth + "\n"


def plist_seeds():
    write("plist", "every-kind.xml", plistlib.dumps(every_kind(), fmt=plistlib.FMT_XML))
    write("plist", "every-kind.bin", plistlib.dumps(every_kind(), fmt=plistlib.FMT_BINARY))
    # A NUL and other control characters in texts and keys, which XML
    # cannot hold: binary carries them (UTF-16 for the accented name).
    write("plist", "control-characters.bin",
          plistlib.dumps({"name": "M\u00e9\0lange", "bell\x07key": "tab\tand\x1fcut"}, fmt=plistlib.FMT_BINARY))
    write("plist", "control-characters.xml", xml("<dict>\n\t<key>name</key>\n\t<string>M\u00e9&#0;lange\x01</string>\n</dict>\n"))
    # Nesting at the limit and one past it.
    write("plist", "nesting-64.xml", xml(nested_arrays(64)))
    write("plist", "nesting-65.xml", xml(nested_arrays(65)))
    write("plist", "nesting-65.bin", hand_made_binary([bytes([0xA1, i + 1]) for i in range(64)] + [bytes([0xA0])]))
    # Twenty arrays, each holding the next one four times: 4^20 values once
    # expanded, from a file of a few hundred bytes.
    write("plist", "value-count-bomb.bin", hand_made_binary([bytes([0xA4] + [i + 1] * 4) for i in range(20)] + [b"\x09"]))
    # Ten arrays, each holding the next one four times: a million values
    # from 80 bytes, under the value cap but out of proportion to the file.
    write("plist", "expansion-bomb.bin", hand_made_binary([bytes([0xA4] + [i + 1] * 4) for i in range(10)] + [b"\x09"]))
    # Many small values, in proportion to the file.
    write("plist", "many-values.xml", xml("<array>\n" + "<true/>\n" * 2000 + "</array>\n"))
    # A cycle, which must be refused rather than followed.
    write("plist", "cycle.bin", hand_made_binary([b"\xA1\x01", b"\xA1\x00"]))
    # What the XML reader refuses where other readers guess.
    strict = {
        "integer-suffix": "<integer>12abc</integer>\n",
        "unknown-element": "<array><foo/></array>\n",
        "text-outside-elements": "<array>x<true/></array>\n",
        "key-outside-dict": "<array><key>a</key></array>\n",
        "two-keys": "<dict><key>a</key><key>b</key><string>x</string></dict>\n",
        "value-without-key": "<dict><string>a</string></dict>\n",
        "key-without-value": "<dict><key>a</key></dict>\n",
        "second-value": "<true/><false/>\n",
    }
    for name, body in strict.items():
        write("plist", "strict-" + name + ".xml", xml(body))
    # What the plain reader reads itself: entities and character
    # references, a repeated key, attributes, empty elements, white space in
    # tags, a byte-order mark.
    write("plist", "plain-entities.xml", xml(
        "<dict>\n\t<key>a &amp; b</key>\n\t<string>&lt;&gt;&quot;&apos;&#65;&#x20AC;&#x1F600;</string>\n"
        "\t<key>a &amp; b</key>\n\t<integer> 7 </integer>\n\t<key/>\n\t<string/>\n</dict>\n"))
    write("plist", "plain-tags.xml", "\ufeff" + xml(
        "<array  a='1' b = \"2\" >\n<true  /><false/>\n<string> </string><dict/><array></array ></array>\n"))
    # What it leaves to the parser's tree: line ends to normalise, comments,
    # CDATA, processing instructions, another encoding.
    write("plist", "tree-crlf.xml", xml("<dict>\r\n<key>a</key>\r\n<string>b\r\nc</string>\r\n</dict>\r\n"))
    write("plist", "tree-comments-cdata.xml", xml(
        "<!-- note --><array><?pi x?><string>a<![CDATA[<b>]]>c</string></array>\n"))
    write("plist", "tree-latin1.xml", xml("<string>caf\u00e9</string>\n")
          .replace("UTF-8", "ISO-8859-1").encode("latin-1"))


# Message records: byte 0 picks the record (MessageRecordsFuzz.cpp's table).

CONTROL, CURRENT_CONTROL, PORT_CONNECT, LONG_ARRAY, RESET_SOCKET, SERVER, WINDOW, TARGET_WINDOW = 0, 1, 2, 12, 13, 14, 15, 16


def cstring(text):
    return text.encode() + b"\0"


def utf16(text):
    return text.encode("utf-16-le")


def message_record_seeds():
    write("message-records", "control", bytes([CONTROL]) + u32(11, 3, 0, -1))
    write("message-records", "current-control", bytes([CURRENT_CONTROL]) + u32(0, 2, 11, 3))
    write("message-records", "port-connect", bytes([PORT_CONNECT]) + b"Ek7V")
    write("message-records", "long-array", bytes([LONG_ARRAY]) + u32(3, 7, 1, 2, 40))
    # A count that the payload cannot hold, which must be refused before
    # anything is allocated for it.
    write("message-records", "long-array-huge-count", bytes([LONG_ARRAY]) + u32(0x40000000, 0, 1))
    write("message-records", "reset-socket", bytes([RESET_SOCKET]) + cstring("127.0.0.1") + u32(23))
    write("message-records", "reset-socket-no-nul", bytes([RESET_SOCKET]) + b"1" * 40 + u32(23))
    write("message-records", "server-data", bytes([SERVER]) + u32(0x56374B45, 3) + bytes([0x90, 0x3C, 0x40, 0]))
    write("message-records", "server-data-huge-count", bytes([SERVER]) + u32(1, 0xFFFFFFFF) + b"ab")
    write("message-records", "window-request", bytes([WINDOW]) + u32(1) + cstring("Timeline"))
    entry1 = (cstring("Viewer") + u32(2) + utf16("Vw") + u32(-10, 24, 4, 1, 1)
              + cstring("Canvas") + u32(1) + utf16("C"))
    entry2 = cstring("Browser") + u32(0) + u32(0, 0, 5, 0, 0)
    write("message-records", "target-window-request", bytes([TARGET_WINDOW]) + u32(2) + entry1 + entry2)


# Frame reader: byte 0 sets the cap to 8 * (byte + 1), byte 1 how the
# stream is cut (0: in one piece).

def frame(payload):
    return u32(len(payload)) + payload


def frame_reader_seeds():
    two = frame(b"\x04hello") + frame(b"") + frame(bytes(range(32)))
    write("frame-reader", "two-frames-whole", bytes([7, 0]) + two)
    write("frame-reader", "two-frames-cut", bytes([7, 5]) + two + u32(9) + b"half")
    # A header past the cap, after a good frame.
    write("frame-reader", "oversize-header", bytes([1, 3]) + frame(b"ok") + u32(17) + bytes(17))
    write("frame-reader", "oversize-64mib", bytes([255, 9]) + u32((64 << 20) + 1))


# Packet lists: u32 count, then u64 time stamp, u16 length, bytes each.

def packets(*items):
    out = u32(len(items))
    for stamp, data in items:
        out += u64(stamp) + u16(len(data)) + data
    return out


def packet_list_seeds():
    write("packet-list", "empty", packets())
    write("packet-list", "note-and-sysex",
          packets((1000, bytes([0x90, 0x3C, 0x7F])), (2000, bytes([0xF0, 0x15, 0x25, 0x03, 0xF7])), (0, b"")))
    write("packet-list", "count-past-the-end", u32(0xFFFFFFFF) + u64(0) + u16(1) + b"\xF8")
    write("packet-list", "byte-after-the-end", packets((5, bytes([0xF8]))) + b"\0")


# JACK MIDI events from host applications: a length byte, then the event.

def jack_events(*events):
    return b"".join(bytes([len(e)]) + bytes(e) for e in events)


def jack_stream_seeds():
    write("jack-midi-stream", "note-and-running-status", jack_events([0x90, 0x3C, 0x7F], [0x3C, 0x00]))
    write("jack-midi-stream", "sysex-over-three-events", jack_events([0xF0, 0x7D, 0x01], [0x02], [0x03, 0xF7]))
    write("jack-midi-stream", "real-time-inside", jack_events([0x90, 0xF8, 0x3C, 0x7F], [0xF0, 0x01, 0xFE, 0xF7]))
    write("jack-midi-stream", "stray-and-cut-short", jack_events([0x3C, 0x7F], [0x90, 0x3C], [0xF7], [0xF0, 0x01, 0xB0, 0x07, 0x40]))
    write("jack-midi-stream", "two-messages-and-common", jack_events([0xB0, 0x07, 0x40, 0xC0, 0x05], [0xF2, 0x01, 0x02, 0xF6]))
    write("jack-midi-stream", "long-sysex", jack_events([0xF0] + [0x55] * 254, *([[0x55] * 255] * 258), [0xF7]))


# The MIDI server's client socket: kind byte, u32 fields, tail.

def wire_seeds():
    setup = {"devices": [{"ref": 1, "properties": {"name": "VYR7k", "manufacturer": "Quarnell"},
                          "entities": [{"ref": 2, "properties": {"name": "Port 1"},
                                        "sources": [{"ref": 3, "properties": {"name": "Port 1"}}],
                                        "destinations": [{"ref": 4, "properties": {"offline": 0}}]}]}]}
    write("midi-wire", "setup-request", bytes([1]) + u32(7))
    write("midi-wire", "connect-source", bytes([2]) + u32(8, 1, 3))
    write("midi-wire", "disconnect-source", bytes([3]) + u32(9, 1, 3))
    write("midi-wire", "send", bytes([4]) + u32(4) + packets((0, bytes([0xB0, 0x07, 0x64]))))
    write("midi-wire", "reply-with-setup", bytes([0x80]) + u32(7, 0) + plistlib.dumps(setup, fmt=plistlib.FMT_XML))
    write("midi-wire", "packets", bytes([0x81]) + u32(1, 3) + packets((9, bytes([0xF8])), (9, bytes([0x80, 0x3C, 0]))))


# Keyset archives: a model archive (with "QNLKeysets") or one keyset's.

def control(name, kind, action=None, **more):
    c = {"QNLName": name, "QNLUName": "", "QNLType": kind}
    c.update(more)
    if action is not None:
        c["QNLAction"] = action
    return c


def keyset(name, signature, bundle):
    key_sequence = {"QNLActnType": 0x102, "QNLDelay": 0.0, "QNLRpt": 0,
                    "QNLKeySeq": [{"QNLChar": "a", "QNLKCode": 0, "QNLMods": 0x100000}]}
    mouse = {"QNLActnType": 0x103, "QNLMOp": 1, "QNLLocType": 2, "QNLLoc": "{100, 200.5}", "QNLMods": 0,
             "QNLPartial": 1, "QNLWName": "Viewer"}
    midi = {"QNLActnType": 0x204, "QNLMMode": 2, "QNLMMsg": bytes([0xB0, 0x10, 0x7F])}
    text = {"QNLActnType": 0x100001, "QNLDisplayTxt": "M\u00e9lange"}
    layer = {"QNLGroups": [[control("M1", 0, key_sequence, QNLLatch=1, QNLColor=2, QNLOffColor=0),
                            control("M2", 0, mouse)],
                           [control("E1", 1, midi)]],
             "QNLDisplays": [[control("LCD 1", 5, text)]]}
    return {"QNLName": name, "QNLSig": signature, "QNLAppBID": bundle, "QNLAppTID": signature,
            "QNLEMode": 0, "QNLLock": False, "QNLLayers": [layer, {}, {"QNLGroups": "not an array"}]}


def keyset_archive_seeds():
    write("keyset-archive", "keyset.xml", plistlib.dumps(keyset("Editor", "ABCD", "org.example.editor")))
    write("keyset-archive", "keyset.bin",
          plistlib.dumps(keyset("Colour", "????", "org.example.colour"), fmt=plistlib.FMT_BINARY))
    model = {"QNLKeysets": [keyset("Default", "----", ""), keyset("Editor", "ABCD", "org.example.editor")],
             "QNLIPAdr": "127.0.0.1", "QNLEnetPrt": 23, "QNLOneTchDflt": 1,
             "QNLIrisyneStatus": 1, "QNLWayvernStatus": 3, "QNLFramoraStatus": 2}
    write("keyset-archive", "model.xml", plistlib.dumps(model))
    write("keyset-archive", "model-without-keysets.xml", plistlib.dumps({"QNLKeysets": [1, "two"], "QNLEnetPrt": 2 ** 32 + 23}))


# A driver model whose displays carry every kind of display function, some
# with values past their ranges.
def driver_display_seeds():
    functions = [
        (5, {"QNLActnType": 0x100001, "QNLDisplayTxt": "x" * 140}),
        (5, {"QNLActnType": 0x100002, "QNLGroupID": 5, "QNLControlIndex": 2 ** 31, "QNLCount": 2 ** 32 - 1,
             "Width": 100000}),
        (5, {"QNLActnType": 0x100008, "Proc": 768}),
        (6, {"QNLActnType": 0x100208, "Proc": 769}),
        (10, {"QNLActnType": 0x100401, "QNLDisplayTxt": "ABCDEFGH\nIJ"}),
        (10, {"QNLActnType": 0x100402, "QNLGroupID": [33, "no", -7, 34]}),
        (10, {"QNLActnType": 0x100601, "QNLDisplayTxt": "\n\n\n\n"}),
        (11, {"QNLActnType": 0x101001, "QNLDisplayTxt": "AB"}),
        (11, {"QNLActnType": 0x101007, "QNLIconIndex": 999}),
        (12, {"QNLActnType": 0x101100, "QNLMode": 1, "QNLLayerIndex": 9}),
    ]
    displays = [[control("D%d" % i, kind, function)] for i, (kind, function) in enumerate(functions)]
    layer = {"QNLGroups": [], "QNLDisplays": displays}
    keyset = {"QNLName": "Displays", "QNLSig": "ABCD", "QNLLayers": [layer, layer, layer, layer]}
    write("driver-model-archive", "displays.xml", plistlib.dumps({"QNLKeysets": [keyset]}))


# The driver's messages to the editor: byte 0 picks CnSt, CurC, QCtl or an
# id the editor does not handle (EditorMessagesFuzz.cpp's table).
def editor_message_seeds():
    write("editor-messages", "connected", bytes([0]) + u32(1))
    write("editor-messages", "connection-short", bytes([0]) + b"\x01\x00\x00")
    write("editor-messages", "current-control", bytes([1]) + u32(2, 1, 16, 11))
    write("editor-messages", "control-negative", bytes([2]) + u32(16, 11, 0, 0xFFFFFFFF) + b"\xAA")
    write("editor-messages", "control-short", bytes([2]) + u32(16, 11, 0))
    write("editor-messages", "unknown", bytes([3]) + u32(1, 2, 3, 4))


# The assistant's port callback: byte 0 picks the message id
# (AssistantDispatchFuzz.cpp's table; past its end the next four bytes are
# the id).

(QGLM, QWIP, QTWP, QELV, QELP, QEPP, QBTP, QPTH, QXRS, QACF) = range(10)
RAW_ID = 255


def target_entry(name, alternate=None, location=5):
    entry = cstring(name) + u32(0) + u32(0, 43, location, 0, 1 if alternate else 0)
    if alternate:
        entry += cstring(alternate) + u32(0)
    return entry


def assistant_dispatch_seeds():
    element = u32(123)
    write("assistant-dispatch", "mouse", bytes([QGLM]))
    write("assistant-dispatch", "window-partial", bytes([QWIP]) + u32(1) + cstring("Viewer"))
    write("assistant-dispatch", "window-exact", bytes([QWIP]) + u32(0) + cstring("Canvas"))
    shuttle = (target_entry("Canvas") + target_entry("Timeline", "Canvas") + target_entry("Viewer:", location=4)
               + cstring("Log") + u32(0) + u32(400, 70, 4, 0, 0))
    write("assistant-dispatch", "target-windows", bytes([QTWP]) + u32(4) + shuttle)
    write("assistant-dispatch", "target-windows-huge-count", bytes([QTWP]) + u32(0xFFFFFFFF) + target_entry("Canvas"))
    write("assistant-dispatch", "element-value", bytes([QELV]) + element)
    write("assistant-dispatch", "element-value-top-bit", bytes([QELV]) + u32(0x80000000))
    write("assistant-dispatch", "element-position", bytes([QELP]) + element)
    write("assistant-dispatch", "element-position-short", bytes([QELP]) + b"\x7b\x00\x00")
    write("assistant-dispatch", "parent-position", bytes([QEPP]) + element)
    write("assistant-dispatch", "press", bytes([QBTP]) + element)
    write("assistant-dispatch", "path", bytes([QPTH]) + element)
    write("assistant-dispatch", "reset", bytes([QXRS]))
    write("assistant-dispatch", "activate", bytes([QACF]) + u32(1, 0, 1))
    write("assistant-dispatch", "raw-id", bytes([RAW_ID]) + b"QElP" + u32(7))
    write("assistant-dispatch", "unknown-id", bytes([RAW_ID]) + b"QNop" + element)


# Surface decoders: byte 0 the statuses (colour-grading unit bits 0-1, panel
# 2-3, trackball unit 4-6), bytes 1-3 the panel, parameter and action banks,
# byte 4 a display group, byte 5 a display; then one message.

def statuses(irisyne=0, framora=0, wayvern=0):
    return irisyne | framora << 2 | wayvern << 4


def surface(name, message, status=0, banks=(0, 0, 0), display=(0, 0)):
    write("surface-decoders", name, bytes([status, *banks, *display]) + bytes(message))


def surface_seeds():
    surface("main-strip-press", [0xBF, 0x00, 0x23])
    surface("main-fader", [0xBF, 0x30, 0x40])
    surface("main-jog", [0xBF, 0x65, 0x7F])
    surface("colour-unit-trackball-alone", [0x80, 0x14, 0x7E], statuses(irisyne=1))
    surface("trackball-unit-ring", [0xB5, 0x0E, 0x02], statuses(wayvern=2))
    surface("trackball-unit-behind-colour-unit", [0x80, 0x26, 0x7E], statuses(irisyne=1, wayvern=3))
    surface("joystick-unit-switch", [0xBE, 0x01, 0x09])
    surface("track-arm-switch", [0xB8, 0x40, 0x41])
    surface("lcd-button-rows-joystick", [0xBB, 0x35, 0x7F])
    surface("lcd-button-rows-switch", [0xBC, 0x00, 0x00])
    # A panel switch under banks past their ranges: no control may come of it.
    surface("panel-switch-far-banks", [0xB7, 0x40, 0x04], statuses(framora=2), banks=(12, 9, 7))
    surface("identity-reply", [0xF0, 0x15, 0x25, 0x03, 1, 20, 0, 0, 0, 0, 0xF7])
    surface("shuttle-reply", [0xF0, 0x15, 0x25, 0x0F, 0x7E, 0xF7])
    surface("ring-colour-from-host", [0xF0, 0x15, 0x28, 0x03, 0x0E, 0x00, 0xF7], statuses(irisyne=1))
    surface("brightness-from-host", [0xF0, 0x15, 0x25, 0x55, 0x04, 0x02, 0x50, 0xF7], statuses(irisyne=2))
    surface("lcd-text-from-host", [0xF0, 0x15, 0x25, 0x43, 0x40, 0x05] + list(b"Hello") + [0xF7])
    surface("panel-text-from-host", [0xF0, 0x15, 0x27, 0x01, 0x28, 0x01, ord("x"), 0xF7], statuses(framora=1),
            display=(0, 7))


# Surface events to host records (QNL_MIDIMessage): the event's bytes.

def midi_message_seeds():
    write("midi-message", "note-on", bytes([0x90, 0x3C, 0x7F]))
    # A real-time byte inside a channel message: F8 first, then the whole
    # 90 3C 7F.
    write("midi-message", "real-time-inside-note", bytes([0x90, 0x3C, 0xF8, 0x7F]))
    write("midi-message", "running-status", bytes([0xB0, 0x10, 0x01, 0x10, 0x7F, 0xFE, 0x11]))
    write("midi-message", "cut-short", bytes([0x90, 0x3C, 0x80, 0x3C]))
    write("midi-message", "system-common", bytes([0xF2, 0x01, 0x02, 0xF1, 0x05, 0xF6]))
    write("midi-message", "sysex", bytes([0xF0, 0x15, 0x25, 0x03, 0x01, 0x14, 0xF7]))


# The surface's byte stream: pairs of a chunk length (byte + 1) and the
# chunk (SurfaceInputFuzz.cpp).

def chunks(*parts):
    return b"".join(bytes([len(p) - 1]) + p for p in parts)


def surface_input_seeds():
    press = b"\xBF\x00\x23"
    identity = b"\xF0\x15\x25\x03\x01\x00\x00\x00\x00\x00\xF7"
    write("surface-input", "press", chunks(press))
    write("surface-input", "running-status", chunks(b"\xB0\x10\x05\x11\x06"))
    write("surface-input", "split", chunks(b"\xB0\x10", b"\x05", identity[:4], identity[4:]))
    write("surface-input", "endless-sysex", chunks(b"\xF0" + b"\x11" * 100, press))
    write("surface-input", "sysex-cut-by-status", chunks(b"\xF0\x15\x25\xBF\x00\x23"))
    write("surface-input", "stray-end-and-clock", chunks(b"\xF7\xF8\x05\xB0\x10\x05\xF8"))


# The driver's port callback: byte 0 picks the message id
# (DriverMessagesFuzz.cpp's table; past its end the next four bytes are the
# id).

(MPCN, MPDC, QCTL, CHEK, CHEL, RQCC, CNCT, INAC, IDAC, CHLA, CHCO, COFC, CHBR, CHJS, CHJY, CHUN, QADK, QUPK, QDLK,
 QMDF, RVRB, APEP, RSOC, QCBK, QCPB, QCAB, CRCG, UPCG, RFCG, DLCG, QPSC, QDAT, QFSC, QFTC, QSLG) = range(35)


def path(**more):
    return dict({"QNLKeysetIndex": 0, "QNLLayerIndex": 0, "QNLGroupID": 16, "QNLControlIndex": 11}, **more)


def driver_message_seeds():
    write("driver-messages", "connect", bytes([MPCN]) + b"\x45\x6B\x37\x56")
    write("driver-messages", "connect-short", bytes([MPCN]) + b"\x45")
    write("driver-messages", "control", bytes([QCTL]) + u32(16, 11, 0, 1))
    write("driver-messages", "keyset", bytes([CHEK]) + u32(7))
    write("driver-messages", "current-control", bytes([RQCC]))
    write("driver-messages", "connected", bytes([CNCT]))
    write("driver-messages", "latch", bytes([CHLA]) + plistlib.dumps(path(QNLLatch=1)))
    write("driver-messages", "user-name", bytes([CHUN]) + plistlib.dumps(path(QNLUName="Play")))
    write("driver-messages", "action", bytes([INAC]) + plistlib.dumps(path(QNActionObject={"QNLActnType": 0x102})))
    write("driver-messages", "add-keyset", bytes([QADK]) + plistlib.dumps({"QNLKeysetIndex": 1, "QNLName": "Cut",
                                                                           "QNLSig": "????", "QNLAppBID": "org.example.cut"}))
    write("driver-messages", "delete-keyset", bytes([QDLK]) + plistlib.dumps({"QNLKeysetIndex": 0}))
    write("driver-messages", "app-port", bytes([APEP]) + plistlib.dumps({"QNLKeysetIndex": 0, "QNLPropVal": 4000}))
    write("driver-messages", "reset-socket", bytes([RSOC]) + b"127.0.0.1\x00" + u32(9))
    write("driver-messages", "bank", bytes([QCBK]) + u32(3))
    write("driver-messages", "group-huge-count", bytes([CRCG]) + u32(0x7FFFFFFF, 0, 1))
    write("driver-messages", "group-create", bytes([CRCG]) + u32(2, 0, 5, 7))
    write("driver-messages", "group-update-past-end", bytes([UPCG]) + u32(2, 399, 7, 0xFFFFFFFF))
    write("driver-messages", "group-remove", bytes([RFCG]) + u32(1, 0, 5))
    write("driver-messages", "group-delete", bytes([DLCG]) + u32(0))
    write("driver-messages", "jog-sensitivity", bytes([CHJS]) + plistlib.dumps(path(QNLGroupID=1, QNLControlIndex=5, QNLJogSens=-3)))
    write("driver-messages", "panel-colour", bytes([CHCO]) + plistlib.dumps(path(QNLGroupID=36, QNLControlIndex=3, QNLColor=12)))
    write("driver-messages", "statuses", bytes([QPSC]) + u32(0, 2, 0))
    write("driver-messages", "server-data", bytes([QDAT]) + u32(0x41424344, 6) + b"\x90\x3C\x40\xB0\x10\x05")
    write("driver-messages", "server-data-wrapped", bytes([QDAT]) + u32(0x41424344, 0xFFFFFFFF) + b"\xB0")
    write("driver-messages", "clip-name-unterminated", bytes([QFSC]) + b"Clip 1")
    write("driver-messages", "raw-id", bytes([255]) + b"QGlM")


# Desktop files ---------------------------------------------------------------
def desktop_entry_seeds():
    write("desktop-entry", "application",
          "[Desktop Entry]\nType=Application\nName=Grader\nExec=\"/opt/grader app\" %F\n"
          "X-VYR7k-Signature=GRDR\nStartupWMClass=grader\n")
    write("desktop-entry", "two-groups",
          "[Desktop Action New]\nName=Other\n[Desktop Entry]\r\nName=Cutter\r\nExec=cutter --new\r\n")
    write("desktop-entry", "no-entry", "Name=Outside\n[Desktop Entry\nExec=\"unterminated\n=\n")


# Local TCP client bytes ------------------------------------------------------
def message_filter_seeds():
    # first byte: where the input is cut in two reads
    write("message-filter", "lamps-and-stray", bytes([4, 0x3C, 0x7F, 0xBF, 0x12, 0x05, 0xBF, 0x12, 0x05, 0xBF, 0x13, 0x08]))
    write("message-filter", "digits-cut", bytes([6, 0xF0, 0x15, 0x25, 0x49, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7, 0xF1, 0x40]))
    write("message-filter", "points-and-unfinished", bytes([255, 0xF0, 0x15, 0x25, 0x4A, 1, 2, 0xF7, 0xF0, 0x15, 0x25, 0x42, 5]))


def tcp_socket_table_seeds():
    # the socket looked for: 127.0.0.1:50000 to 127.0.0.1:8080, then the table
    wanted = bytes([127, 0, 0, 1, 0xC3, 0x50, 127, 0, 0, 1, 0x1F, 0x90])
    header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    write("tcp-socket-table", "found", wanted + (header
          + "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 0 1\n"
          + "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001 0 2\n").encode())
    write("tcp-socket-table", "broken-lines", wanted + (header + "   1: 0100007F:C350 0100007F:1F90 01 x x x -1\n"
          + "   2: 0100007F 0100007F:1F90\n\n   3: 0100007F:C350 0100007F:1F90 01 0 0 0 99999999999\n").encode())


# Emulation ---------------------------------------------------------------

def emulation_seeds():
    def messages(*ms):
        return b"".join(bytes([len(m)]) + bytes(m) for m in ms)
    hs = [0xF0, 0x00, 0x00, 0x66]
    # choice (mode A even, mode B odd), room / 4, then messages
    write("emulation-host", "handshake-a", bytes([0, 64]) + messages(
        hs + [0x14, 0x00, 0xF7], hs + [0x14, 0x02] + [1] * 11 + [0xF7], hs + [0x14, 0x0F, 0xF7], hs + [0x14, 0x13, 0xF7]))
    write("emulation-host", "handshake-b-short", bytes([1, 64]) + messages(
        hs + [0x10, 0x00], hs + [0x10], [0xF0], hs + [0x10, 0x13, 0x80, 0xFF]))
    write("emulation-host", "buttons", bytes([0, 2]) + messages(
        [0x90, 0x5B, 0x7F], [0x90, 0x5B, 0x00], [0x90, 0x35, 0x7F], [0x90, 0x70], [0x90, 0x12, 0xFF, 0x01]))
    write("emulation-host", "no-room", bytes([1, 0]) + messages([0x90, 0x5B, 0x7F], [0xE2, 0x7F, 0x3F], [0xB0, 0x41, 0x35]))
    write("emulation-host", "lcd-and-timecode", bytes([0, 255]) + messages(
        hs + [0x14, 0x12, 0x05] + list(b"ABCDEFG") + [0xF7], hs + [0x14, 0x12, 0x38] + list(b"ABC"),
        hs + [0x14, 0x10, 0x71, 0x05, 0x35, 0xF7], [0xB0, 0x41, 0x35], [0xB0, 0x49], [0xB0, 0x4A, 0x01]))
    write("emulation-host", "layer-2-faders", bytes([2, 16]) + messages(
        [0xE0, 0x7F, 0x3F], [0xE8, 0x00, 0x40], [0xE2, 0x01, 0x02], [0xE0, 0x7F],
        hs + [0x14, 0x12, 0x00] + list(b"HIDDEN") + [0xF7], [0xB0, 0x40, 0x71]))
    write("sysex-joiner", "split-message", bytes([3, 0xF0, 0x00, 0x00, 4, 0x66, 0x14, 0x00, 2, 0x01, 0xF7]))
    write("sysex-joiner", "cut-short", bytes([3, 0xF0, 0x01, 0xF8, 3, 0x90, 0x3C, 0x7F, 2, 0xF7, 0xF0]))


def bundle_version_seeds():
    write("bundle-version", "numbers", "1.2.3\n1.2.10")
    write("bundle-version", "stages", "1.3b9\n1.3b10")
    write("bundle-version", "letters", "2.0d5\n2.0A1x")
    write("bundle-version", "extra-component", "1.0\n1.0.b1")
    write("bundle-version", "long-digits", "1." + "9" * 40 + "\n1." + "0" * 30 + "9" * 40)
    write("bundle-version", "dots-only", "..\n.")


# Widget dictionaries of the multi-state controls -------------------------------
def multi_state_widget_seeds():
    def op(name, **operands):
        return dict(Operation=name, **operands)
    ovals = [[], [op("Oval", Left=0, Top=0, Width=20, Height=20)], [op("Oval", Left=30.7, Top=-0.5, Width=20, Height=20)]]
    wedges = [[], [op("MoveTo", X=50, Y=50), op("LineTo", X=80, Y=50),
                   op("Arc", CenterX=50, CenterY=50, Radius=30.0, StartAngle=0.0, EndAngle=90.0)],
              [], [op("ClockwiseArc", CenterX=50, CenterY=50, Radius=1e30, StartAngle=-720.5, EndAngle=1e9), op("Spiral")]]
    write("multi-state-widget-info", "jog", plistlib.dumps(dict(ImageList=["j0", "j1", "j2"], PathList=ovals, ControlTag=16)))
    write("multi-state-widget-info", "ring-binary", plistlib.dumps(
        dict(ImageList=[["r0", "r1"], ["g0", "g1"], ["b0", "b1"], ["x0", "x1"]], PathList=wedges), fmt=plistlib.FMT_BINARY))
    write("multi-state-widget-info", "wrong-kinds", plistlib.dumps(
        dict(ImageList="j0", PathList=[1, "two", [3, {"Operation": 4}], {"Operation": "Oval"}], ControlTag="x")))


# Fake desktop frames ----------------------------------------------------------
def fakedesk_seeds():
    app = {"Signature": "ABCD", "BundleID": "org.example.k1", "PID": 502, "Name": "K1 App"}
    window = {"ID": 7, "Title": "Main", "Position": "{100, 50}", "Size": "{800, 600}", "Main": True}
    write("fakedesk-frames", "application-reply", plistlib.dumps({"Status": 0, "Application": app}))
    write("fakedesk-frames", "window-at-reply", plistlib.dumps({"Status": 0, "PID": 502, "Window": window}))
    write("fakedesk-frames", "element-reply", plistlib.dumps(
        {"Status": 0, "Element": 12, "PID": 502, "Value": {"T": "point", "V": "{1, 2}"}}))
    write("fakedesk-frames", "request", plistlib.dumps({"Op": "windowAt", "Point": "{150, 80}"}))
    write("fakedesk-frames", "wrong-kinds", plistlib.dumps(
        {"Status": "0", "PID": -3, "Application": {"BundleID": 5}, "Window": {"ID": "x", "Size": "{a}"},
         "Point": "{1e999, -0}", "Value": {"T": "array", "V": [{"T": "array", "V": [{"T": "nope"}]}]}}))


# The built-in command library ------------------------------------------------
def built_in_library_seeds():
    def command(name, usage, mode=0, **more):
        return dict(CommandName=name, Usage=usage, Mode=mode, **more)
    library = {
        "ABCD": [
            dict(GroupName="Edit", Commands=[command("Undo All", "button", KeyCode=65542, Modifiers="cmd-shift"),
                                             command("Jog Speed", "encoder", 1, Proc=21)]),
            dict(GroupName="_______", Commands=[]),
            dict(GroupName="Colour", Commands=[command("Shuttle Grade", "ring", 1, Proc=40),
                                               command("Wheel Grade", "wheel", 2, Proc=41)]),
        ],
        "org.example.k1": [dict(GroupName="K1 Only", Commands=[command("Save", "button", KeyCode=1, Modifiers="cmd")])],
    }
    write("built-in-command-library", "library.xml", plistlib.dumps(library, fmt=plistlib.FMT_XML))
    write("built-in-command-library", "library.bin", plistlib.dumps(library, fmt=plistlib.FMT_BINARY))
    # The parts a library may hold of the wrong kind.
    wrong = {
        "ABCD": ["group", 3, dict(GroupName=1, Commands=[]), dict(GroupName="No Commands"),
                 dict(GroupName="String", Commands="Lift"),
                 dict(GroupName="Mixed", Commands=["x", dict(Usage="button"), dict(CommandName=5, Usage="button"),
                                                   command("Big", "button", 2 ** 40, Proc=-(2 ** 40), KeyCode=2 ** 63 - 1,
                                                           Modifiers=7),
                                                   command("Real", "button", 0.5, KeyCode=-1.5e300)])],
        "EFGH": "not groups",
    }
    write("built-in-command-library", "wrong-kinds.xml", plistlib.dumps(wrong, fmt=plistlib.FMT_XML))
    write("built-in-command-library", "root-array.xml", plistlib.dumps(["ABCD"], fmt=plistlib.FMT_XML))


def main():
    plist_seeds()
    message_record_seeds()
    frame_reader_seeds()
    packet_list_seeds()
    jack_stream_seeds()
    wire_seeds()
    keyset_archive_seeds()
    driver_display_seeds()
    editor_message_seeds()
    assistant_dispatch_seeds()
    surface_seeds()
    midi_message_seeds()
    surface_input_seeds()
    driver_message_seeds()
    desktop_entry_seeds()
    message_filter_seeds()
    tcp_socket_table_seeds()
    emulation_seeds()
    bundle_version_seeds()
    multi_state_widget_seeds()
    fakedesk_seeds()
    built_in_library_seeds()


if __name__ == "__main__":
    main()
