#!/usr/bin/env python3
"""Writes the seed inputs of the newer fuzz targets, so each seed is a meaningful run: a
settings folder, link frames, a QLAPI.ini, a printer session, a link library's answers,
a driver's media records. Targets that read through FuzzedDataProvider take numbers from
the end of the input and texts from the front; Seed builds such inputs in reading order.
Run it again after changing what a target reads:

    python3 tests/fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Seed:
    """Builds an input in the order the target reads it."""

    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order read; stored reversed at the end

    def range(self, low, high, value, bits=64):
        assert low <= value <= high
        span, result, offset = high - low, value - low, 0
        size = 0
        while offset < bits and (span >> offset) > 0:
            size += 1
            offset += 8
        for i in reversed(range(size)):
            self.back.append((result >> (8 * i)) & 0xFF)
        return self

    def integral(self, bits, value, signed=True):
        low = -(1 << (bits - 1)) if signed else 0
        return self.range(low, low + (1 << bits) - 1, value, bits)

    def boolean(self, value):
        return self.range(0, 255, 1 if value else 0, 8)

    def pick(self, count, index):
        return self.range(0, count - 1, index)

    def text(self, value, max_length):
        data = value if isinstance(value, bytes) else value.encode('latin-1')
        assert len(data) <= max_length
        self.front += data.replace(b'\\', b'\\\\')
        if len(data) < max_length:
            self.front += b'\\;'
        return self

    def rest(self, value):
        self.front += value if isinstance(value, bytes) else value.encode('latin-1')
        return self

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def write(target, name, seed):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(seed.bytes())


# fuzz_printer_device: start time, ink set, then steps (0 control line, 1 raw job,
# 2 channel command, 3 status, 4 time passes, 5 state).
def device_session(steps):
    seed = Seed().range(0, 1 << 40, 1000).boolean(False)
    for step in steps:
        seed.range(0, 5, step[0])
        if step[0] == 0:
            seed.text(step[1], 256)
        elif step[0] == 1:
            seed.text(step[1], 4096)
        elif step[0] == 2:
            seed.text(step[1], 256).boolean(step[2])
        elif step[0] == 4:
            seed.range(0, 1 << 32, step[1], 64)
    return seed


REMOTE = b'\x1b@\x1b(R\x08\x00\x00REMOTE1'
EXIT = b'\x1b\x00\x00\x00'


def command(name, params):
    return name + struct.pack('<H', len(params)) + params


# fuzz_link_answers: the device ID's result and termination, the driver, the channel
# records, the scripted channel answers, then the device ID text.
DEVICE_ID = 'MFG:ZELKA;CMD:LXR,REMOTE1;MDL:Calder LX9;CLS:PRINTER;DES:ZELKA Calder LX9;'
LOCAL, NETWORK = 0x10010003, 4


def link_answers(id_result, terminated, driver, channels, answers, device_id):
    seed = Seed()
    seed.boolean(id_result is None)
    if id_result is not None:
        seed.boolean(False).integral(32, id_result)
    seed.range(0, 7, 1 if terminated else 0)
    seed.boolean(driver is None)
    if driver is not None:
        seed.text(driver, 64)
    seed.range(0, 6, len(channels))
    for kind, flags in channels:
        seed.boolean(False).integral(32, kind, signed=False).integral(8, flags, signed=False)
    seed.range(0, 2, len(answers))
    for result, size in answers:
        seed.boolean(False).integral(32, result).boolean(False).integral(32, size, signed=False)
    return seed.rest(device_id)


# fuzz_driver_media: media (id, name), whether the printer's own range is answered, the
# range, the scripted range results, failing names, terminated names, the open result,
# then the printers later lists are built for.
def driver_media(media, own_range, count, element, range_results, names_fail, terminated, printers):
    seed = Seed().range(0, 12, len(media))
    for media_id, name in media:
        seed.boolean(False).integral(16, media_id, signed=False).text(name, 300)
    seed.boolean(own_range)
    for word in (count, element):
        seed.boolean(False).integral(16, word)
    seed.range(0, 3, len(range_results))
    for result in range_results:
        seed.boolean(False).integral(32, result)
    seed.range(0, 7, 0 if names_fail else 1)
    seed.boolean(False).integral(32, 87)
    seed.range(0, 3, 1 if terminated else 0)
    seed.range(0, 15, 1)
    return seed.rest(printers)


# fuzz_text_catalog: text id, font id, resolution choice, manual page and topic, then
# L_Refer.ini, Localize.ini, L_Const.ini, L_Font.ini, Manual.ini and Printer.ini
# separated by form feeds.
def settings(text_id, font_id, resolution, manual, files):
    return Seed().rest(bytes([text_id, font_id, resolution, manual]) + b'\f'.join(files))


# fuzz_link_frames: the size of the pieces, then the frames.
def frame(opcode, sequence, payload=b''):
    return struct.pack('<IBI', 5 + len(payload), opcode, sequence) + payload


# fuzz_paper_slots: how many name records, the first slot, names or settings, then the
# reply as it arrives.
def slot_name_record(registered, name):
    field = b'\x00\x00' + name.ljust(30, b' ')
    return bytes([1 if registered else 0, 0]) + field


def slot_settings_record(slot, name):
    record = bytearray(b'\xff' * 98)
    record[0], record[1] = slot + 1, 0
    record[19] = 3                        # platen gap
    record[22] = record[23] = 101 + 20    # paper feed +20
    record[25] = 26                       # paper draw -1
    record[27], record[28] = 0x02, ord('I')
    record[30], record[31] = 1, 5         # roller, thickness
    record[36], record[37] = 0x03, 0xE8   # drying 1000 ms
    record[41], record[44], record[65] = 0x20, 0x21, 1
    record[66:68] = b'\x00\x00'
    record[68:98] = name.ljust(30, b' ')
    return bytes(record)


def paper_slots(count, first, settings, reply):
    return Seed().range(0, 4, count).range(-1, 10, first).boolean(settings).rest(reply)


# fuzz_sample_bitmap: rows the device takes per band (first byte), then the file.
def bitmap(width, height, bits=24, colours=0, pixels=True):
    row = (width * bits // 8 + 3) // 4 * 4
    offset = 14 + 40 + 4 * colours
    size = offset + (row * height if pixels else 0)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, row * height, 2835, 2835, colours, 0)
    body = bytes((x * 7 + y) & 0xFF for y in range(height) for x in range(row)) if pixels else b''
    return b'BM' + struct.pack('<IHHI', size, 0, 0, offset) + info + b'\x10\x20\x30\x00' * colours + body


def main():
    write('fuzz_text_catalog', 'settings', settings(5, 7, 0, 0x12, [
        b'; references\r\n00000005=00000009\r\n',
        b'00000009=Clean the head?\\nIt takes two minutes.\r\n00000007:00000009\r\n',
        b'00000000=Trelwick 2\r\n00000005=fallback\r\n',
        b'00999999=9,0,0,0\r\n00000007=12, 1, 0, 1\r\n',
        b'MANUAL_0102=Manual\\cleaning.html\r\n',
        b'PRINTER_NUM=2\r\nPRINTER1=Other\r\nPRINTER2=ZELKA Calder LX9\r\n']))
    # Double-byte texts whose trail bytes are backslashes.
    write('fuzz_text_catalog', 'double-byte', settings(9, 7, 1, 0x12, [
        b'00000005=00000009\r\n',
        b'00000009=\x83\x5c\x83\x74\x83\x67\\n\x95\x5c\r\n',
        b'',
        b'00000007=10,0,1,0\r\n',
        b'MANUAL_0102=Manual\\\x83\x5c.html\r\n',
        b'PRINTER_NUM=1\r\nPRINTER1=ZELKA Calder LX9\r\n']))

    write('fuzz_link_frames', 'requests', Seed().rest(
        bytes([7]) + frame(1, 1) + frame(2, 2) + frame(3, 3, b'VI\x02\x00\x01\x00') + frame(4, 4)))
    write('fuzz_link_frames', 'answers', Seed().rest(
        bytes([200]) + frame(0x81, 1, DEVICE_ID.encode()) + frame(0x84, 4, b'@BDC PS\r\nVI:00I01000;')
        + frame(0xFF, 5, b'unknown opcode')))
    write('fuzz_link_frames', 'bad-length', Seed().rest(
        bytes([3]) + frame(2, 9) + struct.pack('<I', 0x7FFFFFFF) + b'\x02\x00\x00\x00\x00'))

    write('fuzz_port_config', 'qlapi.ini', Seed().rest(
        b'; endpoints of the printers\r\n[Ports]\r\nLX9NET:=network 127.0.0.1 16161 19100\r\n'
        b'LX9USB:=local 127.0.0.1 19101\r\n\r\n[Options]\r\nConnectTimeoutMs=2000\r\nAnswerTimeoutMs=3000\r\n'))
    write('fuzz_port_config', 'odd.ini', Seed().rest(
        b'[ports]\nlx9net: = NETWORK host 1 65535\n[Options]\nAnswerTimeoutMs=600001\nConnectTimeoutMs=0x10\n'))

    write('fuzz_printer_device', 'control', device_session([
        (0, 'fault low-ink on'), (0, 'ink 2 5'), (0, 'model ZELKA Calder LX9 "test"'), (0, 'busy 5000'),
        (3,), (4, 6000), (0, 'state?'), (0, 'device-id?'), (0, 'speed 2.5'), (0, 'sn-mode 3'), (0, 'nonsense'),
    ]))
    write('fuzz_printer_device', 'jobs', device_session([
        (1, REMOTE + command(b'NC', b'\x00\x00') + command(b'CH', b'\x00\x01') + EXIT + b'\r\n\x0c\x1b@'),
        (2, command(b'VI', b'\x01\x00'), True), (2, command(b'JI', b'\x01\x00'), False), (4, 200000),
        (1, b'%!PS-Adobe-3.0\n%%Title: (Sample)\n%%Pages: 1\nshowpage\n'), (5,), (3,),
        (0, 'fault garbage on'), (2, command(b'SN', b'\x01\x00'), True),
    ]))

    write('fuzz_link_answers', 'usb', link_answers(None, True, None, [(LOCAL, 7)], [], DEVICE_ID))
    write('fuzz_link_answers', 'network', link_answers(
        None, True, 'ZELKA Calder LX9', [(0, 7), (NETWORK, 7), (LOCAL, 3)], [], DEVICE_ID))
    write('fuzz_link_answers', 'failures', link_answers(
        -5, False, 'Other', [(LOCAL, 7)], [(-4, 16), (-1, 0)], 'DES:Other;'))

    media = [(101, 'Plain Paper'), (110, 'Photo Paper Glossy'), (990, 'Backlit Film HD')]
    write('fuzz_driver_media', 'three', driver_media(media, True, 0, 0, [], False, True, b'\x01\x00\x03\x02'))
    write('fuzz_driver_media', 'wide', driver_media(media, False, 3, 4, [0, 0], False, False, b'\x02\x03'))
    write('fuzz_driver_media', 'failures', driver_media(media, False, 5, 2, [0, 13], True, True, b'\x01'))

    names = [slot_name_record(True, b'Backlit Film'), slot_name_record(False, b''), slot_name_record(True, b'Canvas 380')]
    write('fuzz_paper_slots', 'names', paper_slots(
        3, 0, False, b'@BDC PS\r\nEX:0000001D' + b''.join(names).hex().upper().encode() + b';'))
    write('fuzz_paper_slots', 'double-byte-name', paper_slots(
        1, 9, False, b'@BDC PS\r\nEX:0000001D' + slot_name_record(True, b'\x83\x5c\x83\x74\x95').hex().encode() + b';'))
    write('fuzz_paper_slots', 'settings', paper_slots(
        0, 0, True, b'@BDC PS\r\nEX:0000001B' + slot_settings_record(2, b'Backlit Film').hex().upper().encode() + b';'))

    with open(os.path.join(HERE, 'corpus', 'fuzz_sample_bitmap', 'small.bmp'), 'wb') as f:
        f.write(bytes([2]) + bitmap(9, 5))
    with open(os.path.join(HERE, 'corpus', 'fuzz_sample_bitmap', 'palette.bmp'), 'wb') as f:
        f.write(bytes([7]) + bitmap(3, 2, 24, 2))
    with open(os.path.join(HERE, 'corpus', 'fuzz_sample_bitmap', 'sample-header.bmp'), 'wb') as f:
        f.write(bytes([0]) + bitmap(4060, 1190, pixels=False))

    good = slot_settings_record(2, b'Backlit Film').hex().upper()
    other = slot_settings_record(6, b'Proof').hex().upper()
    with open(os.path.join(HERE, 'corpus', 'fuzz_state_file', 'two-slots'), 'wb') as f:
        f.write(bytes([63]) + f'slot 3 {good}\nslot 7 {other}\n'.encode())
    with open(os.path.join(HERE, 'corpus', 'fuzz_state_file', 'damaged'), 'wb') as f:
        f.write(bytes([5]) + f'slot 11 {good}\nslot x {good}\nslot 3 {good[2:]}\nslot 3 {good}\r\n'
                f'slot 7 {other} more\nslot 10 {other.lower()}'.encode())


if __name__ == '__main__':
    main()
