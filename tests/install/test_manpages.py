"""Keeps the English and the German manual pages in step.

Usage: test_manpages.py DOC_DIR

For each program, its English page DOC_DIR/NAME.1.in and its German page DOC_DIR/NAME.de.1.in
must agree in everything a reader looks up rather than reads: the title line (name, section,
version), the sections in the same order (the German headings are the translations in SECTIONS
below), the synopsis, the options and command-line switches, the environment variables, the
files and directories, the exit codes and the pages under "see also". A section, option,
variable or path added to one page and not to the other fails, naming what is missing where.
"""

import os
import re
import sys

from testlib.checks import Tally

PROGRAMS = ("Sparbuch", "sparbuch-headless")

# English heading -> German heading, as German manual pages name them.
SECTIONS = {
    "NAME": "BEZEICHNUNG",
    "SYNOPSIS": "ÜBERSICHT",
    "DESCRIPTION": "BESCHREIBUNG",
    "OPTIONS": "OPTIONEN",
    "ENVIRONMENT": "UMGEBUNGSVARIABLEN",
    "FILES": "DATEIEN",
    "EXIT STATUS": "EXIT-STATUS",
    "SEE ALSO": "SIEHE AUCH",
}

# The groff escapes the German pages write umlauts and sharp s with (lexgrog, which makes the
# whatis entries, reads these).
GROFF_CHARACTERS = {"\\(:a": "ä", "\\(:o": "ö", "\\(:u": "ü", "\\(:A": "Ä", "\\(:O": "Ö",
                    "\\(:U": "Ü", "\\(ss": "ß"}

tally = Tally()
check = tally.check


def plain(text):
    """roff text as a reader sees it: escapes for characters resolved, font requests removed."""
    text = re.sub(r"\\\[u([0-9A-F]{4})\]", lambda m: chr(int(m.group(1), 16)), text)
    for escape, character in GROFF_CHARACTERS.items():
        text = text.replace(escape, character)
    text = text.replace("\\-", "-").replace("\\(lq", "\"").replace("\\(rq", "\"")
    text = text.replace("\\(Bq", "\"")
    text = re.sub(r"\\f[BIRP]", "", text)
    text = re.sub(r"^\.(B|I|BR|RB|IR|RI|BI|IB)\s+", "", text, flags=re.M)
    return text.replace('"', " ")


def read_page(path):
    """(title fields, [(heading, body lines)]) of a page."""
    with open(path, encoding="ascii") as page:  # non-ASCII characters are written as escapes
        lines = page.read().splitlines()
    title = None
    sections = []
    for line in lines:
        if line.startswith(".TH "):
            title = re.findall(r'"[^"]*"|\S+', line[4:])
        elif line.startswith(".SH "):
            sections.append((plain(line[4:]).strip(), []))
        elif sections:
            sections[-1][1].append(line)
    return title, sections


def section(sections, heading):
    for name, body in sections:
        if name == heading:
            return body
    return []


def tagged_items(body):
    """The tags of the .TP items of a section, each split into its words."""
    items = []
    for index, line in enumerate(body[:-1]):
        if line.startswith(".TP"):
            items.extend(word for word in re.split(r"[\s,]+", plain(body[index + 1])) if word)
    return items


def facts(sections, english):
    """What must be the same in both languages, found by the English or the German headings."""
    def named(heading):
        return section(sections, heading if english else SECTIONS[heading])

    everything = plain("\n".join(line for _, body in sections for line in body))
    words = set(re.findall(r"\S+", everything))
    return {
        "the synopsis": plain(" ".join(named("SYNOPSIS"))).split()[:1] +
        [word for word in plain(" ".join(named("SYNOPSIS"))).split()[1:]
         if word.startswith(("-", "["))],
        "the switches": sorted({w.strip(".,;:()") for w in words if re.match(r"\(?-[a-zA-Z]", w)}),
        "the options": sorted(w for w in tagged_items(named("OPTIONS")) if w.startswith("-")),
        "the number of options": len([line for line in named("OPTIONS") if line == ".TP"]),
        "the environment variables": sorted(tagged_items(named("ENVIRONMENT"))),
        "the variables named": sorted({m for m in re.findall(r"\$([A-Z][A-Z0-9_]+)", everything)}),
        "the files": sorted(tagged_items(named("FILES")) +
                            re.findall(r"(?<![\w:.])(/[\w./-]*\w|/)(?=[\s,.;)]|$)", everything,
                                       flags=re.M)),
        "the exit codes": re.findall(r"\b\d{1,3}\b", plain(" ".join(named("EXIT STATUS")))),
        "the pages referred to": re.findall(r"^\.BR\s+(\S+)\s+\((\d)\)",
                                            "\n".join(named("SEE ALSO")), re.M),
    }


def compare(program, doc_dir):
    english_title, english = read_page(os.path.join(doc_dir, f"{program}.1.in"))
    german_title, german = read_page(os.path.join(doc_dir, f"{program}.de.1.in"))
    check(f"{program}: both pages have a title line", english_title and german_title)
    if not (english_title and german_title):
        return
    check(f"{program}: the same title, section and version",
          [english_title[i] for i in (0, 1, 3)] == [german_title[i] for i in (0, 1, 3)],
          f"{english_title} / {german_title}")

    headings = [name for name, _ in english]
    unknown = [name for name in headings if name not in SECTIONS]
    check(f"{program}: every English section has a German heading in the table", not unknown,
          f"add {unknown} to SECTIONS")
    translated = [SECTIONS.get(name, name) for name in headings]
    check(f"{program}: the same sections in the same order",
          translated == [name for name, _ in german],
          f"English {translated}, German {[name for name, _ in german]}")

    ours, theirs = facts(english, True), facts(german, False)
    for what in ours:
        check(f"{program}: {what}", ours[what] == theirs[what],
              f"English {ours[what]!r}, German {theirs[what]!r}")


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__.split("Usage: ", 1)[1].splitlines()[0])
    for program in PROGRAMS:
        compare(program, argv[0])
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
