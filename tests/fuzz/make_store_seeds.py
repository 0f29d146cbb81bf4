#!/usr/bin/env python3
"""Writes the seed inputs of ini_document_fuzz and password_record_fuzz into corpus/ini_document
and corpus/password_record: Settei.ini files in each encoding and line end the store reads, some
of them damaged, and record.dat files whole, short, long and doubtful."""

import pathlib
import struct

FRESH = ("[FlyCount]\r\nValue=3\r\n[Dengon]\r\nUse=1\r\n"
         "Text=ハエがとまったらマウスを動かして追っ払っておいてください。^_^\r\n"
         "[PassWord]\r\nUse=0\r\n")

HAND_EDITED = ("; 手で書いた\r\n[flycount]\r\n  VALUE = 0x4 \r\nValue=5\r\n\r\n[Dengon]\n"
               "Text=\" 伝言 \"\n\vUse\v=\t0\n[Other]\rText=ゾ]\r[PassWord]\r\nUse=-1")


def utf16(text, order="le"):
    mark = b"\xff\xfe" if order == "le" else b"\xfe\xff"
    return mark + text.encode("utf-16-" + order, "surrogatepass")


INI_SEEDS = {
    "fresh_cp932": FRESH.encode("cp932"),
    "hand_edited_cp932": HAND_EDITED.encode("cp932"),
    "cr_only": FRESH.replace("\r\n", "\r").encode("cp932"),
    "utf16le": utf16(FRESH),
    "utf16be_lf": utf16(FRESH.replace("\r\n", "\n"), "be"),
    "utf16le_odd_length_lone_surrogates": utf16("[Dengon]\r\nText=\udc00é😀\ud800\r\nUse=0") + b"\x0d",
    "utf8_mark": b"\xef\xbb\xbf" + FRESH.encode("cp932"),
    "nul_and_quotes": b"[Dengon]\r\nText=\"ab\x00cd\"\r\nUse\x00x=1\r\n[Pass\x00Word]\r\nUse=1\r\n",
    "lone_lead_bytes": b"[Dengon\x83]\r\nText=a\x83\r\n[FlyCount]\r\nValue=1\x81\r\n",
}


def record(codes, count, shift):
    return struct.pack("<100i", *codes) + struct.pack("<ii", count, shift)


def scrambled(password, shift, offset=1000):
    codes = [ord(c) for c in password] + [0] * (100 - len(password))
    return record([code + shift + offset for code in codes], len(password), shift)


RECORD_SEEDS = {
    "valid": scrambled("Fly42!", 321),
    "hundred_characters": scrambled("".join(chr(33 + i % 94) for i in range(100)).replace("*", "+"),
                                    999),
    "short": scrambled("abc", 5)[:405],
    "longer": scrambled("abc", 5) + b"trailing",
    "count_above_hundred": scrambled("abc", 5)[:400] + struct.pack("<ii", 101, 5),
    "count_negative": scrambled("abc", 5)[:400] + struct.pack("<ii", -1, 5),
    "extremes": record([-2**31] * 100, 1, 2**31 - 1),
}


def main():
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    for folder, seeds, suffix in (("ini_document", INI_SEEDS, ".ini"),
                                  ("password_record", RECORD_SEEDS, ".dat")):
        (corpus / folder).mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (corpus / folder / (name + suffix)).write_bytes(data)


if __name__ == "__main__":
    main()
