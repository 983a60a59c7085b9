#!/usr/bin/env python3
"""The README's worked paths do what the README says, as a new user types them.

  Path 2: each command of its ```sh blocks runs in a fresh folder (with the
  README's logo as logo.png) and exits 0, and each file it writes is not empty;
  the C file of the glyphs defines the arrays the text names.
  Path 3: its ```toml block is a project's dotmold.toml beside a source with a
  menu string; `build` writes the files it names, `build --check` passes, and
  after a string gains a character the font lacks, `build --check` fails
  naming it.

Usage: readme_paths.py DOTMOLD_CLI SOURCE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile


class Failure(Exception):
    pass


def section(readme, heading):
    start = readme.index("\n## " + heading)
    end = readme.find("\n## ", start + 1)
    return readme[start:end if end >= 0 else len(readme)]


def blocks(text, kind):
    return re.findall(r"^```" + kind + r"\n(.*?)^```", text, flags=re.M | re.S)


def commands(block):
    """The command lines of a shell block, continuation lines joined, comments cut."""
    joined = block.replace("\\\n", " ")
    return [line.split("  #")[0].strip() for line in joined.splitlines() if line.strip()]


def shell(command, cwd, environment):
    result = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=cwd,
                            env=environment, capture_output=True)
    return result.returncode, result.stdout.decode(errors="replace"), \
        result.stderr.decode(errors="replace")


def path_2(readme, root, work, environment):
    text = section(readme, "Path 2")
    folder = os.path.join(work, "path2")
    os.mkdir(folder)
    shutil.copy(os.path.join(root, "docs", "images", "logo.png"), folder)
    ran = 0
    for block in blocks(text, "sh"):
        for command in commands(block):
            status, out, err = shell(command, folder, environment)
            if status != 0:
                raise Failure(f"README Path 2: '{command}' exited {status}:\n{out}{err}")
            for written in re.findall(r"(?:> |--header |--preview |--bin )(\S+)", command):
                path = os.path.join(folder, written)
                if not os.path.isfile(path) or os.path.getsize(path) == 0:
                    raise Failure(f"README Path 2: '{command}' wrote no {written}")
            ran += 1
    names = re.findall(r"`(?:const uint8_t )?(\w+)\[32\]`", text)
    with open(os.path.join(folder, "menu_glyphs.c"), encoding="utf-8") as f:
        source = f.read()
    missing = [name for name in names if f"const uint8_t {name}[32]" not in source]
    if not names or missing:
        raise Failure(f"README Path 2 names {names}; menu_glyphs.c lacks {missing}")
    print(f"ok   Path 2: {ran} commands run, {', '.join(names)} as the text says")


def path_3(readme, work, environment):
    text = section(readme, "Path 3")
    folder = os.path.join(work, "path3")
    os.makedirs(os.path.join(folder, "src"))
    with open(os.path.join(folder, "dotmold.toml"), "w", encoding="utf-8") as f:
        f.write(blocks(text, "toml")[0])
    menu_c = os.path.join(folder, "src", "menu.c")
    with open(menu_c, "w", encoding="utf-8") as f:
        f.write('const char *const menu[] = {"设置", "温度：25℃"};\n')
    status, out, err = shell("dotmold-cli build", folder, environment)
    if status != 0:
        raise Failure(f"README Path 3: dotmold-cli build exited {status}:\n{out}{err}")
    for written in re.findall(r'^(?:c_source|header|image) = "([^"]+)"', blocks(text, "toml")[0],
                              flags=re.M):
        if not os.path.isfile(os.path.join(folder, written)):
            raise Failure(f"README Path 3: build wrote no {written}")
    check = commands(blocks(text, "sh")[0])[0]
    status, out, err = shell(check, folder, environment)
    if status != 0:
        raise Failure(f"README Path 3: '{check}' after build exited {status}:\n{out}{err}")
    with open(menu_c, "w", encoding="utf-8") as f:
        f.write('const char *const menu[] = {"设置", "退出"};\n')
    status, out, err = shell(check, folder, environment)
    if status == 0 or "not covered: 退 (U+9000)" not in out:
        raise Failure(f"README Path 3: '{check}' after a new character gave {status}:\n{out}{err}")
    print("ok   Path 3: the project builds, build --check passes, then names a new character")


def main():
    cli, root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    environment = dict(os.environ, PATH=os.path.dirname(cli) + os.pathsep + os.environ["PATH"])
    work = tempfile.mkdtemp(prefix="dotmold-readme-")
    try:
        path_2(readme, root, work, environment)
        path_3(readme, work, environment)
        return 0
    except (Failure, ValueError, IndexError) as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
