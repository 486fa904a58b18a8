#!/usr/bin/python3
"""Puts the browser page's folder together, after korv.js, korv.wasm, the font
and the icons are in it:

- page.js: the page's scripts, in the order they build on each other;
- xterm.js: the terminal component, without its source map reference;
- index.html: the page with both style sheets in it, the sizes of the
  downloads the page counts, and the build's version (a digest of every
  other file), with which the page names its downloads;
- manifest.webmanifest, and sw.js with the build's version and the list of
  the files it keeps offline, named as the page asks for them;
- FILE.gz and FILE.br beside each file that compression makes smaller, for a
  server that sends what is already compressed.

The licences beside what they cover (*LICENSE.txt, which
cmake/web_licences.cmake writes) are files of the page like the others. Files
of an earlier build that are no longer part of the page are removed.

usage: web_pack.py WEB_SOURCE_DIR XTERM_PACKAGE_DIR OUT_DIR
"""
import gzip
import hashlib
import json
import os
import re
import sys

import brotli

SCRIPTS = ("load.js", "fit.js", "screen_text.js", "key_input.js", "explain_panel.js", "main.js")
BUILT_BEFORE = ("korv.js", "korv.wasm", "korv-mono.woff2",
                "icon-192.png", "icon-512.png", "icon-maskable-512.png", "favicon.ico")
COUNTED_DOWNLOADS = ("xterm.js", "korv.js", "korv.wasm", "korv-mono.woff2")
# The downloads the page names with its build's version.
VERSIONED = COUNTED_DOWNLOADS + ("page.js",)


def read(path, mode="r"):
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8"})) as file:
        return file.read()


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as file:
        file.write(data)


def page_html(source, out, xterm_css):
    html = read(os.path.join(source, "index.html"))
    styles = xterm_css + read(os.path.join(source, "page.css"))
    sheets = re.compile(r'<!-- The build puts.*?-->\n<link rel="stylesheet" href="xterm.css">\n'
                        r'<link rel="stylesheet" href="page.css">\n', re.S)
    if not sheets.search(html):
        sys.exit("web_pack.py: index.html has no style sheet links to replace")
    html = sheets.sub(lambda _: "<style>\n" + styles + "</style>\n", html)
    sizes = {name: os.path.getsize(os.path.join(out, name)) for name in COUNTED_DOWNLOADS}
    marker = '<script type="application/json" id="part-sizes">{}</script>'
    if marker not in html:
        sys.exit("web_pack.py: index.html has no part sizes to write")
    return html.replace(marker, marker.replace("{}", json.dumps(sizes, sort_keys=True)))


def compressed_forms(path):
    data = read(path, "rb")
    forms = {".gz": gzip.compress(data, 9, mtime=0), ".br": brotli.compress(data, quality=11)}
    return {suffix: body for suffix, body in forms.items() if len(body) < len(data) * 0.95}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, xterm, out = sys.argv[1:]
    for name in BUILT_BEFORE:
        if not os.path.exists(os.path.join(out, name)):
            sys.exit(f"web_pack.py: {name} is not built yet")

    write(os.path.join(out, "page.js"),
          "".join(read(os.path.join(source, name)) for name in SCRIPTS))
    terminal = read(os.path.join(xterm, "lib", "xterm.js"))
    write(os.path.join(out, "xterm.js"), re.sub(r"\n//# sourceMappingURL=\S+\s*$", "\n", terminal))
    write(os.path.join(out, "manifest.webmanifest"),
          read(os.path.join(source, "manifest.webmanifest")))
    html = page_html(source, out, read(os.path.join(xterm, "css", "xterm.css")))
    write(os.path.join(out, "index.html"), html)

    licences = tuple(name for name in os.listdir(out) if name.endswith("LICENSE.txt"))
    files = sorted(BUILT_BEFORE + licences + ("page.js", "xterm.js", "manifest.webmanifest", "index.html"))
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + read(os.path.join(out, name), "rb"))
    version = digest.hexdigest()[:16]
    if "@BUILD@" not in html:
        sys.exit("web_pack.py: index.html has no place for the build's version")
    write(os.path.join(out, "index.html"), html.replace("@BUILD@", version))
    # The page is kept as the folder's own address, the one a visit asks for.
    kept_names = ["./"] + [f"{name}?v={version}" if name in VERSIONED else name
                           for name in files if name != "index.html"]
    worker = read(os.path.join(source, "sw.js"))
    worker = worker.replace("'@VERSION@'", repr(version))
    worker = worker.replace("['@FILES@']", json.dumps(kept_names).replace('"', "'"))
    write(os.path.join(out, "sw.js"), worker)
    files.append("sw.js")

    kept = set(files)
    for name in files:
        for suffix, body in compressed_forms(os.path.join(out, name)).items():
            write(os.path.join(out, name + suffix), body)
            kept.add(name + suffix)
    for name in os.listdir(out):
        if name not in kept:
            os.remove(os.path.join(out, name))


if __name__ == "__main__":
    main()
