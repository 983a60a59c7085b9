#!/usr/bin/env python3
"""The README and docs/ stay true to the tree and to dotmold-cli.

  1. Every relative link and picture in README.md and docs/*.md leads to a file
     or folder of the tree, and every #anchor to a heading of the page it names
     (headings turned into anchors as the repository's web view does).
  2. Every option that `dotmold-cli --help` and `dotmold-cli COMMAND --help`
     list appears on the docs page of that command (PAGES below).
  3. Every key that src/project/project_file.cpp reads from dotmold.toml is
     shown on the subsets page (`key =`, or `[key]` for a table).
  4. Every module that the pipeline map of docs/HACKING.md names (`engine/layout`,
     `fonts/`) is a folder, header or source of src/.

The checks first run on a small planted tree (a broken link, a broken anchor,
an option no page names) and must find each fault there, so that a check that
finds nothing cannot pass unnoticed.

Usage: docs_test.py DOTMOLD_CLI SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import tempfile

# The page that describes each command's options; the global options of
# `dotmold-cli --help` belong to the command-line page.
GLOBAL_PAGE = "docs/command-line.md"
PAGES = {
    "single": "docs/command-line.md",
    "struct": "docs/command-line.md",
    "numbered": "docs/command-line.md",
    "ascii12": "docs/command-line.md",
    "ascii16": "docs/command-line.md",
    "library": "docs/command-line.md",
    "fonts": "docs/font-data.md",
    "show": "docs/show-and-decode.md",
    "decode": "docs/show-and-decode.md",
    "image": "docs/pictures.md",
    "glyphs": "docs/glyphs.md",
    "font-image": "docs/glyphs.md",
    "strike": "docs/glyphs.md",
    "scan": "docs/subsets.md",
    "build": "docs/subsets.md",
}

FENCE = re.compile(r"^(```|~~~)")
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
OPTION = re.compile(r"^\s+(?:-[A-Za-z0-9], )?(--[a-z0-9][a-z0-9-]*)")


def prose_lines(text):
    """(line number, line) outside fenced code blocks, inline code blanked."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line.lstrip()):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            continue
        yield number, INLINE_CODE.sub(lambda m: " " * len(m.group(0)), line)


def anchor_of(heading):
    """The anchor the repository's web view gives a heading's text."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link: its text
    text = text.replace("`", "").strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    found, seen = set(), {}
    fenced = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if FENCE.match(line.lstrip()):
                fenced = not fenced
                continue
            match = None if fenced else HEADING.match(line)
            if match:
                base = anchor_of(match.group(2))
                count = seen.get(base, 0)
                seen[base] = count + 1
                found.add(base if count == 0 else f"{base}-{count}")
    return found


def link_faults(root, pages):
    faults = []
    for page in pages:
        path = os.path.join(root, page)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for number, line in prose_lines(text):
            for match in LINK.finditer(line):
                target = match.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # a web address or mail link: not ours to check
                file_part, _, anchor = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) \
                    if file_part else path
                where = f"{page}:{number}: link '{target}'"
                if not os.path.exists(resolved):
                    faults.append(f"{where} leads to nothing ({os.path.relpath(resolved, root)})")
                elif anchor and not resolved.endswith(".md"):
                    faults.append(f"{where} has an anchor into a file that is not a page")
                elif anchor and anchor not in anchors(resolved):
                    faults.append(f"{where}: {os.path.relpath(resolved, root)} has no heading "
                                  f"with the anchor #{anchor}")
    return faults


def help_options(help_text):
    options = []
    for line in help_text.splitlines():
        match = OPTION.match(line)
        if match and match.group(1) not in options:
            options.append(match.group(1))
    return options


def help_commands(help_text):
    lines = help_text.splitlines()
    start = lines.index("Commands:") + 1
    commands = []
    for line in lines[start:]:
        if not line.strip():
            break
        commands.append(line.split()[0])
    return commands


def names_option(page_text, option):
    return re.search(re.escape(option) + r"(?![a-z0-9-])", page_text) is not None


def option_faults(root, helps):
    """helps: {command or None (the global options): its --help text}."""
    faults = []
    for command, text in helps.items():
        page = GLOBAL_PAGE if command is None else PAGES.get(command)
        if page is None:
            faults.append(f"command '{command}' has no docs page: describe it in docs/ and name "
                          f"the page in PAGES of tests/docs/docs_test.py")
            continue
        with open(os.path.join(root, page), encoding="utf-8") as f:
            page_text = f.read()
        for option in help_options(text):
            if command is not None and option == "--help":
                continue
            if not names_option(page_text, option):
                label = "dotmold-cli --help" if command is None else f"dotmold-cli {command} --help"
                faults.append(f"{page} does not name {option}, which {label} lists")
    return faults


PROJECT_PAGE = "docs/subsets.md"
PROJECT_READER = "src/project/project_file.cpp"


def key_faults(root):
    with open(os.path.join(root, PROJECT_READER), encoding="utf-8") as f:
        keys = sorted(set(re.findall(r'name == "([a-z_]+)"', f.read())))
    with open(os.path.join(root, PROJECT_PAGE), encoding="utf-8") as f:
        page = f.read()
    if not keys:
        return [f"{PROJECT_READER} reads no key this test can find (name == \"key\")"]
    return [f"{PROJECT_PAGE} does not show the dotmold.toml key '{key}' that {PROJECT_READER} reads"
            for key in keys
            if not re.search(r"(^|[\s#])" + key + r" = |\[\[?" + key + r"\]", page, flags=re.M)]


MAP_HEADING = "## The pipeline"
MODULE = re.compile(r"`([a-z_]+/(?:[a-z_]+(?:\.h)?)?)`")


def map_faults(root, page="docs/HACKING.md"):
    with open(os.path.join(root, page), encoding="utf-8") as f:
        text = f.read()
    start = text.find(MAP_HEADING)
    if start < 0:
        return [f"{page} has no section '{MAP_HEADING}'"]
    end = text.find("\n## ", start + 1)
    section = text[start:end if end >= 0 else len(text)]
    faults = []
    for module in sorted(set(MODULE.findall(section))):
        base = os.path.join(root, "src", module)
        if module.startswith(("tests/", "docs/", "src/")):
            continue
        if not any(os.path.exists(base + suffix) for suffix in ("", ".h", ".cpp")):
            faults.append(f"{page}: the pipeline map names `{module}`, which src/ does not "
                          f"hold: update the map to the tree")
    return faults


def doc_pages(root):
    docs = sorted("docs/" + name for name in os.listdir(os.path.join(root, "docs"))
                  if name.endswith(".md"))
    return ["README.md"] + docs


def planted_faults_found():
    """The checks on a small tree with one fault of each kind planted."""
    with tempfile.TemporaryDirectory(prefix="dotmold-docs-") as root:
        os.mkdir(os.path.join(root, "docs"))
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write("# Top\n\n[good](docs/page.md#the-page-topic) [gone](docs/gone.md)\n"
                    "[bad anchor](docs/page.md#no-such-heading) `[code](not/checked.md)`\n\n"
                    "```\n[fenced](not/checked.md)\n```\n")
        with open(os.path.join(root, "docs", "page.md"), "w", encoding="utf-8") as f:
            f.write("# The page: `topic`\n\nIt names --width, and --width-max.\n")
        faults = link_faults(root, ["README.md", "docs/page.md"])
        wanted = ["README.md:3: link 'docs/gone.md' leads to nothing",
                  "README.md:4: link 'docs/page.md#no-such-heading': docs/page.md has no heading"]
        ok = len(faults) == 2 and all(any(f.startswith(w) for f in faults) for w in wanted)
        saved = GLOBAL_PAGE
        globals()["GLOBAL_PAGE"] = "docs/page.md"
        try:
            found = option_faults(root, {None: "Options:\n  --width W  w\n  --height H  h\n"})
        finally:
            globals()["GLOBAL_PAGE"] = saved
        ok = ok and found == ["docs/page.md does not name --height, which dotmold-cli --help lists"]
        os.makedirs(os.path.join(root, "src", "engine"))
        open(os.path.join(root, "src", "engine", "layout.h"), "w").close()
        with open(os.path.join(root, "docs", "HACKING.md"), "w", encoding="utf-8") as f:
            f.write("# Hacking\n\n## The pipeline\n\n| `engine/layout` | `engine/` | `gone/away` |\n"
                    "\n## Next\n\n`other/thing`\n")
        mapped = map_faults(root)
        ok = ok and len(mapped) == 1 and "`gone/away`" in mapped[0]
        if not ok:
            print("FAIL: the checks missed a planted fault:", faults, found, mapped)
        return ok


def run_help(cli, *args):
    result = subprocess.run([cli, *args, "--help"], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"dotmold-cli {' '.join(args)} --help exited {result.returncode}: "
                           f"{result.stderr}")
    return result.stdout


def main():
    cli, root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not planted_faults_found():
        return 1
    faults = link_faults(root, doc_pages(root))
    helps = {None: run_help(cli)}
    for command in help_commands(helps[None]):
        helps[command] = run_help(cli, command)
    faults += option_faults(root, helps)
    faults += key_faults(root)
    faults += map_faults(root)
    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    print(f"ok   {len(doc_pages(root))} pages: every link resolves, every option and project key is described, "
          f"the pipeline map names modules of src/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
