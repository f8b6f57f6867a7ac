"""Reads numbers from standard input and prints them back: proves the oracle channel is exact."""
import sys

for token in sys.stdin.read().split():
    print(repr(float(token)))
