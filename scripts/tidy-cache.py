#!/usr/bin/env python3
"""Remembers which source files passed clang-tidy, so that lint.sh checks only what changed.

  tidy-cache.py pending BUILD_DIR PATTERN   prints the files matching PATTERN that need a check
  tidy-cache.py passed BUILD_DIR FILE...    records that these files passed

A file's record is keyed by everything its result depends on: the clang-tidy version, the
.clang-tidy file, its compile command and the contents of every file it includes (from ninja's
dependency log). Paths inside the clone count relative to it, so a new clone hits the same
records. Records live in $XDG_CACHE_HOME/parlora-tidy; a failure is never recorded.
"""
import hashlib
import json
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CACHE = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "parlora-tidy"


def relative(path: str) -> str:
    return path.replace(str(ROOT), ".")


def compile_commands(build: Path) -> dict[str, dict]:
    with open(build / "compile_commands.json", encoding="utf-8") as database:
        return {entry["file"]: entry for entry in json.load(database)}


def dependencies(build: Path) -> dict[str, list[str]]:
    """Every object file's inputs, from ninja's log of the last build."""
    listing = subprocess.run(
        ["ninja", "-C", str(build), "-t", "deps"], check=True, capture_output=True, text=True
    ).stdout
    deps: dict[str, list[str]] = {}
    current: list[str] = []
    for line in listing.splitlines():
        if line and not line.startswith(" "):
            current = deps.setdefault(str((build / line.split(":", 1)[0]).resolve()), [])
        elif line.strip():
            # With CCACHE_BASEDIR, ccache writes the paths inside the clone relative to the build.
            current.append(str((build / line.strip()).resolve()))
    return deps


class Keys:
    def __init__(self, build: Path):
        self.build = build
        self.commands = compile_commands(build)
        self.deps = dependencies(build)
        self.contents: dict[str, str] = {}
        tool = subprocess.run(["clang-tidy", "--version"], check=True, capture_output=True, text=True).stdout
        self.common = tool + (ROOT / ".clang-tidy").read_text(encoding="utf-8")

    def content(self, path: str) -> str:
        if path not in self.contents:
            try:
                self.contents[path] = hashlib.sha256(Path(path).read_bytes()).hexdigest()
            except OSError:
                self.contents[path] = "missing"
        return self.contents[path]

    def key(self, source: str) -> str | None:
        entry = self.commands.get(source)
        if entry is None:
            return None
        command = entry.get("command") or " ".join(entry["arguments"])
        output = re.search(r"(?:^|\s)-o\s+(\S+)", command)
        inputs = self.deps.get(str((Path(entry["directory"]) / output.group(1)).resolve())) if output else None
        if not inputs:
            return None
        digest = hashlib.sha256(self.common.encode())
        digest.update(relative(command).encode())
        for name, path in sorted((relative(path), path) for path in set(inputs) | {source}):
            digest.update(f"\0{name}\0{self.content(path)}".encode())
        return digest.hexdigest()


def main() -> int:
    mode, build = sys.argv[1], Path(sys.argv[2]).resolve()
    keys = Keys(build)
    if mode == "pending":
        pattern = re.compile(sys.argv[3])
        for source in sorted(keys.commands):
            if pattern.search(source):
                key = keys.key(source)
                if key is None or not (CACHE / key).exists():
                    print(source)
        return 0
    if mode == "passed":
        CACHE.mkdir(parents=True, exist_ok=True)
        for source in sys.argv[3:]:
            key = keys.key(source)
            if key is not None:
                (CACHE / key).touch()
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
