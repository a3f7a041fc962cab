#!/usr/bin/env python3
"""Copies the sources of the given folders, UTF-8 turned into GB18030, into
a tree of the build: the program's text is GBK, and a compiler that cannot
convert its execution character set (clang) keeps a narrow literal's bytes
as the file holds them. Only files whose text changed are written, and
copies whose source is gone are removed, so that a build recompiles only
what changed.

usage: transcode_gbk.py <source root> <target root> <folder>...
"""
import os
import sys

SUFFIXES = ('.cpp', '.cc', '.c', '.h', '.hpp', '.inc')


def transcode(data):
    try:
        return data.decode('utf-8').encode('gb18030')
    except UnicodeError:
        return data  # not UTF-8: as it is


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    source, target, folders = argv[1], argv[2], argv[3:]
    written = 0
    for folder in folders:
        wanted = set()
        for root, dirs, files in os.walk(os.path.join(source, folder)):
            dirs[:] = [d for d in dirs if d != 'corpus']
            for name in files:
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(root, name)
                relative = os.path.relpath(path, source)
                wanted.add(relative)
                with open(path, 'rb') as f:
                    text = transcode(f.read())
                out = os.path.join(target, relative)
                try:
                    with open(out, 'rb') as f:
                        if f.read() == text:
                            continue
                except OSError:
                    pass
                os.makedirs(os.path.dirname(out), exist_ok=True)
                with open(out + '.tmp', 'wb') as f:
                    f.write(text)
                os.replace(out + '.tmp', out)
                written += 1
        for root, dirs, files in os.walk(os.path.join(target, folder)):
            for name in files:
                path = os.path.join(root, name)
                if os.path.relpath(path, target) not in wanted:
                    os.remove(path)
    if written:
        print('transcode_gbk: %d file(s) written' % written)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
