#!/usr/bin/env python3
"""Guards that every text the program shows comes from the language tables.

Usage: user_texts_check.py <source root> [--list]

1. Sentence-like string literals: every string literal under tool/ that holds
   two words or more (comments left out) must be listed in
   user_texts_allowed.txt beside this script, which names the literals that
   never reach the user in a language of their choice: file content the drive
   data formats define, the designed English captions and words of the
   windows, the drive's own answer texts, object names, style sheets, texts
   for the standard error stream and programming errors. Any other such
   literal is a hard-coded text on its way to the user: put it into
   data/src/MSG.utf8.csv or data/src/LANG.utf8.csv and look it up by id. A
   listed literal that no longer exists fails as well, so the list stays true.
   Literals inside a throw, a static_assert, a style sheet or a write to the
   standard error stream need no entry.
2. Ids: every message id the code names (a kMsg... constant, or a number
   handed to csGetMsgText) and every text id a control table or a lookup names
   (.textId, .toolTipId, .titleTextId, a kText... constant that is not a
   place or size, csGetLangText with a number) has a record in the language
   tables' sources.

--list prints the sentence-like literals that are not listed, in the
allow-list's format, and exits 0.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ALLOWED = os.path.join(HERE, "user_texts_allowed.txt")

# A word: letters (with an inner apostrophe or hyphen), two or more, between
# blanks, with punctuation around it ("the", "file:", "(drive)"); a name with
# digits, underscores or dots in it is no word ("lblCH1", "cbFF_Next",
# "LANG.CSV", "UNIT/DIV").
WORD = re.compile(r"[A-Za-z][A-Za-z'\-]*[A-Za-z]")
PUNCTUATION = "\"'()[]{}<>,;:.!?*#=+-|&"
# A statement that never reaches a window: the literal is then exempt.
EXEMPT_CONTEXT = re.compile(
    r"\bthrow\b|static_assert|setStyleSheet|fprintf\s*\(\s*stderr|std::cerr|qWarning|qDebug|qCritical|"
    r"reportOnce\s*\(|Q_ASSERT")


def strip_comments(text):
    """The text with comments blanked (line breaks kept) and literals as they are."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text[i] == '"' and i > 0 and text[i - 1] == "R":
            m = re.match(r'"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(text[i:j])
            i = j
        elif text[i] in "\"'":
            quote = text[i]
            j = i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


LITERAL = re.compile(r'(?<![A-Za-z0-9_\'])(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')


def statement_before(code, pos):
    """The code of the statement that holds position pos, up to pos."""
    start = max(code.rfind(";", 0, pos), code.rfind("{\n", 0, pos), code.rfind("}\n", 0, pos))
    return code[start + 1:pos]


def sentence_like(text):
    """Two words or more: "the file", "Easy Setups", "WAVE SETTING"."""
    text = re.sub(r"\\[nrt]", " ", text)
    words = [token.strip(PUNCTUATION) for token in text.split()]
    return sum(1 for word in words if WORD.fullmatch(word)) >= 2


def literals(root):
    """(path relative to root, literal text as written, line) of every sentence-like literal under tool/."""
    found = []
    for folder, dirs, files in os.walk(os.path.join(root, "tool")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                code = strip_comments(f.read())
            # Preprocessor lines name files, not texts.
            code = re.sub(r"(?m)^[ \t]*#.*$", lambda m: " " * len(m.group(0)), code)
            rel = os.path.relpath(path, root)
            for m in LITERAL.finditer(code):
                text = m.group(1)
                if not sentence_like(text):
                    continue
                if EXEMPT_CONTEXT.search(statement_before(code, m.start())):
                    continue
                found.append((rel, text, code.count("\n", 0, m.start()) + 1))
    return found


def read_allowed():
    """{(path, literal)} of the allow-list, with the line of each entry."""
    allowed = {}
    with open(ALLOWED, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            path, sep, text = line.partition("\t")
            if not sep:
                sys.exit(f"{ALLOWED}:{number}: an entry is 'path<TAB>literal'")
            allowed[(path, text)] = number
    return allowed


def table_ids(root, name):
    ids = set()
    with open(os.path.join(root, "data", "src", name), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*(\d+)\s*,", line)
            if m:
                ids.add(int(m.group(1)))
    return ids


MSG_IDS = re.compile(r"\bkMsg\w*\s*=\s*(\d+)|\bcsGetMsgText(?:In)?\((?:[^,()]+,\s*)?(\d+)\)")
LANG_IDS = re.compile(r"\.(?:textId|toolTipId|titleTextId)\s*=\s*(\d+)|\bcsGetLangText(?:In)?\((?:[^,()]+,\s*)?(\d+)\)|"
                      r"\bkText(?!\w*(?:Left|Top|Width|Height)\b)\w*\s*=\s*(\d+)")


def named_ids(root, pattern):
    named = {}
    for folder, dirs, files in os.walk(os.path.join(root, "tool")):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                code = strip_comments(f.read())
            for m in pattern.finditer(code):
                number = int(next(g for g in m.groups() if g is not None))
                if number > 0:
                    named.setdefault(number, f"{os.path.relpath(path, root)}:{code.count(chr(10), 0, m.start()) + 1}")
    return named


def main():
    root = sys.argv[1]
    listing = "--list" in sys.argv[2:]
    found = literals(root)
    allowed = read_allowed()
    problems = []
    seen = set()
    for rel, text, line in found:
        seen.add((rel, text))
        if (rel, text) in allowed:
            continue
        if listing:
            print(f"{rel}\t{text}")
        else:
            problems.append(f"{rel}:{line}: a text for the user written in the code: \"{text}\" "
                            "(put it into the language tables and look it up by id, or list it in "
                            "user_texts_allowed.txt when it never reaches the user)")
    if listing:
        return 0
    for (rel, text), number in sorted(allowed.items(), key=lambda e: e[1]):
        if (rel, text) not in seen:
            problems.append(f"{ALLOWED}:{number}: the listed literal is no longer in {rel}: \"{text}\"")
    for table, pattern in (("MSG.utf8.csv", MSG_IDS), ("LANG.utf8.csv", LANG_IDS)):
        ids = table_ids(root, table)
        for number, where in sorted(named_ids(root, pattern).items()):
            if number not in ids:
                problems.append(f"{where}: text {number} is not in data/src/{table}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s)")
        return 1
    print(f"{len(found)} sentence-like literals, all listed; every named text id has its record")
    return 0


if __name__ == "__main__":
    sys.exit(main())
