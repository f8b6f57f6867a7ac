"""Reads one byte string a line (hex) and prints each decoded as UTF-8 with every byte that
is not part of a well-formed sequence replaced by U+FFFD, re-encoded (hex)."""
import codecs
import sys


def one_byte_at_a_time(error):
    # Python's own "replace" takes a whole maximal subpart at once; this takes one byte.
    return "\ufffd", error.start + 1


codecs.register_error("one_byte", one_byte_at_a_time)
for line in sys.stdin.read().split():
    print(bytes.fromhex(line).decode("utf-8", "one_byte").encode("utf-8").hex())
