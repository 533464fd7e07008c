"""Prints the command line a launcher runs for a desktop entry, one argument a line.

Usage: desktop_entry_exec.py FILE
Reads the Exec key of the [Desktop Entry] group and undoes, in the order the
Desktop Entry rules give, the string value's escapes, then the quoting of each
argument, then the field codes ("%%" is "%", the others expand to nothing here).
Written apart from the program's own code, so the two check each other. Exits 1
for an entry without an Exec a launcher could run.
"""
import sys

STRING_ESCAPES = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}


def exec_value(path):
    group = None
    with open(path, encoding="utf-8") as entry:
        for line in entry.read().split("\n"):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            key, sep, value = line.partition("=")
            if group == "[Desktop Entry]" and sep and key.strip() == "Exec":
                return value.strip()
    return None


def unescape_string(value):
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\":
            i += 1
            out.append(STRING_ESCAPES[value[i]])  # KeyError, IndexError: not a valid string
        else:
            out.append(value[i])
        i += 1
    return "".join(out)


def split(line):
    args, current, in_arg, i = [], [], False, 0
    while i < len(line):
        c = line[i]
        if c in " \t\n":
            if in_arg:
                args.append("".join(current))
            current, in_arg = [], False
        elif c == '"':
            in_arg = True
            i += 1
            while line[i] != '"':  # IndexError: unterminated
                if line[i] == "\\" and line[i + 1] in '"`$\\':
                    i += 1
                current.append(line[i])
                i += 1
        else:
            in_arg = True
            current.append(c)
        i += 1
    if in_arg:
        args.append("".join(current))
    return args


def field_codes(arg):
    out, i = [], 0
    while i < len(arg):
        if arg[i] == "%" and i + 1 < len(arg):
            if arg[i + 1] == "%":
                out.append("%")
            i += 2
            continue
        out.append(arg[i])
        i += 1
    return "".join(out)


def main():
    value = exec_value(sys.argv[1])
    if value is None:
        return 1
    try:
        args = [field_codes(a) for a in split(unescape_string(value))]
    except (KeyError, IndexError):
        return 1
    sys.stdout.write("".join(a + "\n" for a in args))
    return 0


if __name__ == "__main__":
    sys.exit(main())
