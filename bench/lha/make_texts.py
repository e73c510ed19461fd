#!/usr/bin/env python3
"""Writes memo-like Shift-JIS texts for the lha benchmark: make_texts.py <dir> [sizes...].

Each text is made of Japanese memo sentences (addresses, telephone numbers, dates,
notes) drawn with a fixed seed, cut at a character boundary to the size asked for,
CR LF line ends as a DOS editor writes them.  Several texts per size: memo-<size>-<n>.txt.
"""
import os
import random
import sys

SENTENCES = [
    "先日はお忙しいところ、ありがとうございました。",
    "次回の打ち合わせは来週の水曜日、午後二時からの予定です。",
    "資料は前日までにメールでお送りいたします。",
    "新しい住所は東京都世田谷区桜新町二丁目十五番地です。",
    "電話番号が変わりましたので、登録の変更をお願いします。",
    "誕生日は三月十二日、奥様は五月三日。",
    "お子様が二人いらっしゃいます。上のお嬢さんは今年から高校生。",
    "年賀状は毎年欠かさず届きます。今年は家族旅行の写真付きでした。",
    "会社の同僚で、趣味は釣りと将棋。週末はよく海へ出かけるそうです。",
    "お中元にはビールを贈ると喜ばれます。甘いものはあまり召し上がりません。",
    "昨年の秋に大阪支店から本社へ異動されました。部署は営業企画部です。",
    "ＦＡＸは夜間も受け付けていますが、急ぎの用件は携帯電話へ。",
    "（株）山田商事　営業部　第二課　課長",
    "〒１５４－００１５　東京都世田谷区桜新町２－１５－３",
    "ＴＥＬ　０３－３４２７－１２３４　ＦＡＸ　０３－３４２７－５６７８",
    "大学時代のゼミの先輩。同窓会の幹事をいつも引き受けてくださる。",
    "引っ越し予定あり。四月以降は横浜市青葉区へ転居とのこと。",
    "法事の日程：七月二十日（土）午前十時、菩提寺にて。",
    "お見舞いのお礼状を出すこと。",
    "ゴルフのお誘いあり。十月の第二日曜日は空けておく。",
    "ｾﾞﾐの名簿は年度末に更新。ﾒｰﾙｱﾄﾞﾚｽは名刺の裏に記載。",
    "娘さんのご結婚のお祝いを贈った（平成五年六月）。",
    "取引先の担当者が交代。後任は鈴木様、内線は４５２番。",
    "健康診断の結果を気にしておられた。次回お会いしたら伺う。",
    "ご両親は長野県松本市にお住まい。毎年夏に帰省される。",
    "○月×日　電話あり。見積書の再送を依頼された。",
    "担当：佐藤（営業）　山本（技術）　田村（経理）",
    "駐車場は建物の裏手。来客用は三台まで。",
    "最寄り駅は東急田園都市線の桜新町、徒歩七分。",
    "贈答品リスト：お歳暮＝日本酒、お中元＝ビール、年賀＝カレンダー",
]


def make(size, seed):
    rng = random.Random(seed)
    lines, text = [], b""
    while len(text) < size:
        line = "".join(rng.choice(SENTENCES) for _ in range(rng.randint(1, 3)))
        lines.append(line)
        text = "\r\n".join(lines).encode("cp932") + b"\r\n"
    cut = 0
    while cut < size:
        c = text[cut]
        step = 2 if (0x81 <= c <= 0x9F or 0xE0 <= c <= 0xEF) else 1
        if cut + step > size:
            break
        cut += step
    return text[:cut]


def main():
    out = sys.argv[1]
    sizes = [int(s) for s in sys.argv[2:]] or [200, 500, 1000, 2000, 4000, 8000]
    os.makedirs(out, exist_ok=True)
    for size in sizes:
        for n in range(5):
            with open(os.path.join(out, f"memo-{size}-{n}.txt"), "wb") as f:
                f.write(make(size, size * 100 + n))


if __name__ == "__main__":
    main()
