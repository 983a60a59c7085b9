"""Running an 8051 program in the s51 simulator, for the tests that do.

The program stops the simulator by writing 's' to xram 0xFFFF (s51's simulator
interface, `-I if=xram[0xffff]`):

    *(volatile __xdata unsigned char *)0xFFFF = 's';
"""

import os
import subprocess


class Failure(Exception):
    pass


def run_s51(program, serial, cwd, timeout=120):
    """Runs `program` (an .ihx file) in s51 until it stops, its serial output going
    to the file `serial`; returns that output. Standard input stays open until s51
    is done: at the end of its input s51 leaves, and a long serial output is then
    cut short."""
    with open(os.path.join(cwd, serial + ".log"), "wb") as log:
        process = subprocess.Popen(
            ["s51", "-t", "8052", "-I", "if=xram[0xffff]", "-S", "out=" + serial, "-G", program],
            cwd=cwd, stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT)
        try:
            status = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise Failure(f"s51 did not stop within {timeout} s")
        finally:
            process.stdin.close()
    if status != 0:
        raise Failure(f"s51 failed ({status})")
    with open(os.path.join(cwd, serial), encoding="ascii") as f:
        return f.read()
