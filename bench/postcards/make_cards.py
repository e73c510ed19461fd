#!/usr/bin/env python3
"""The entries of the postcards benchmark, twice: a CSV for zorbat -c (Shift-JIS) and the
same cards as a pLaTeX document of a comparable vertical layout (UTF-8): seven framed
digits, the address in two vertical columns with kanji numerals, the name large with
様, the sender's address, name and seven small boxes.  Names and town names are drawn
over the whole kanji range of JIS X 0208 (both levels), in no particular order.

usage: make_cards.py COUNT CSV TEX
"""
import random
import sys

count, csv_path, tex_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
rng = random.Random(29)

kanji = []
for lead in list(range(0x88, 0xA0)) + list(range(0xE0, 0xEB)):
    for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
        try:
            ch = bytes([lead, trail]).decode("cp932")
        except UnicodeDecodeError:
            continue
        if "\u4e00" <= ch <= "\u9fff":
            kanji.append(ch)

prefectures = ["東京都", "大阪府", "北海道", "京都府", "神奈川県", "愛知県", "福岡県", "宮城県"]
numerals = "〇一二三四五六七八九"


def kanji_number(n):
    if n < 10:
        return numerals[n]
    if n < 100:
        tens, ones = divmod(n, 10)
        return ("" if tens == 1 else numerals[tens]) + "十" + ("" if ones == 0 else numerals[ones])
    return "".join(numerals[int(d)] for d in str(n))


def word(n):
    return "".join(rng.choice(kanji) for _ in range(n))


rows, cards = [], []
for i in range(count):
    family, given = word(2), word(rng.choice([1, 2]))
    town = prefectures[i % len(prefectures)] + word(2) + "市" + word(2) + "区" + word(2)
    a, b, c = rng.randint(1, 9), rng.randint(1, 40), rng.randint(1, 30)
    building = "ハイツ" + word(1) if i % 3 == 0 else ""
    room = rng.randint(101, 909)
    code = "%03d-%04d" % (rng.randint(100, 999), rng.randint(0, 9999))
    adr1 = "%s%d丁目%d番%d号" % (town, a, b, c)
    adr2 = "%s %d号" % (building, room) if building else ""
    rows.append('"%s　%s","","","%s","%s","%s","","",""\r\n' % (family, given, code, adr1, adr2))
    cards.append((code.replace("-", ""), town + "%s丁目%s番%s号" % (kanji_number(a), kanji_number(b), kanji_number(c)),
                  "%s　%s号" % (building, kanji_number(room)) if building else "", family, given))

with open(csv_path, "wb") as out:
    out.write("".join(rows).encode("cp932"))

# The peer's cards in the order zorbat prints them: by postal code, then by name.
cards.sort(key=lambda c: (c[0], (c[3] + "　" + c[4]).encode("cp932")))
lefts = [44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3]
sender_lefts = [6.0, 9.5, 13.0, 16.8, 20.2, 23.6, 27.0]
tex = [r"""\documentclass{jarticle}
\usepackage{plext}
\setlength{\paperwidth}{100mm}\setlength{\paperheight}{148mm}
\setlength{\hoffset}{-1in}\setlength{\voffset}{-1in}
\setlength{\oddsidemargin}{0mm}\setlength{\topmargin}{0mm}
\setlength{\headheight}{0mm}\setlength{\headsep}{0mm}\setlength{\footskip}{0mm}
\setlength{\textwidth}{100mm}\setlength{\textheight}{148mm}
\setlength{\parindent}{0mm}\setlength{\unitlength}{1mm}
\pagestyle{empty}
\AtBeginDvi{\special{papersize=100mm,148mm}}
\newcommand{\column}[4]{\put(#1,#2){\makebox(0,0)[tr]{\begin{minipage}<t>{#3mm}#4\end{minipage}}}}
\newcommand{\sender}{%
\column{32}{74}{56}{\fontsize{10}{15}\selectfont 東京都港区芝公園四―二―八}%
\column{25}{45}{30}{\fontsize{14}{18}\selectfont 山田　太郎}%
"""]
for i, x in enumerate(sender_lefts):
    tex.append(r"\put(%.2f,11){\framebox(2.85,4){\fontsize{8}{8}\selectfont %s}}" % (x, "1050011"[i]) + "%\n")
tex.append("}\n\\begin{document}\n")
for code, adr1, adr2, family, given in cards:
    tex.append("\\begin{picture}(100,148)(0,0)\n")
    for i, x in enumerate(lefts):
        tex.append("\\put(%.1f,128){\\framebox(5.7,8){\\fontsize{17}{17}\\selectfont %s}}\n" % (x, code[i]))
    tex.append("\\put(64,132){\\line(1,0){1.9}}\n")
    tex.append("\\column{92}{122}{108}{\\fontsize{17}{27}\\selectfont %s\\\\\\hspace*{2zw}%s}\n" % (adr1, adr2))
    tex.append("\\column{55.5}{116}{96}{\\fontsize{31}{31}\\selectfont %s\\quad %s\\quad 様}\n" % (family, given))
    tex.append("\\sender\n\\end{picture}\\newpage\n")
tex.append("\\end{document}\n")
with open(tex_path, "w", encoding="utf-8") as out:
    out.write("".join(tex))
