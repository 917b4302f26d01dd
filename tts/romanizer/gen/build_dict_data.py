#!/usr/bin/env python3
"""Builds the romanizer's built-in dictionaries as C++ source from the Rime pinyin data.

build_dict_data.py TERRA_DICT LUNA_DICT OUTPUT.cpp

- Character index: every hanzi of code page 950 (lead bytes 0xA4-0xF9) with its most weighted reading in
  terra_pinyin (Traditional characters with tone-numbered pinyin and weights).
- Lexicon: the Traditional words of luna_pinyin and the phrases of terra_pinyin whose characters are all in
  the index, 2 to 8 characters, with a short hand-authored supplement of frequent words both lack.
- Pinyin word tables: the Lexicon words whose reading (a hand-authored one, terra_pinyin's phrase reading, or
  luna_pinyin's toneless reading given tones from the toned words inside it and from the character readings)
  differs from their characters' own readings.
Readings are written as the romanizer writes them: "v" becomes "uu" ("ve" "uue"), tone 5 becomes 0; 一 and
不 keep their base tones (yi1, bu4) so that the romanizer's tone-change rules decide them. Word classes of the
closed classes the rules test, and of common one-character verbs, adjectives and nouns (which the tone-sandhi
pairs of the pronunciation rules read), are hand-authored below from our own knowledge of Mandarin; other words
get the common-noun class.
"""
import subprocess
import sys

INITIALS = ["", "zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l", "z", "c", "s", "r", "j", "q", "x",
            "g", "k", "h", "y", "w"]
FINALS = [".", "iang", "iong", "uang", "ang", "eng", "ing", "iao", "ian", "ong", "uan", "uai", "uei", "uue",
          "ai", "ao", "an", "er", "ei", "en", "ia", "ie", "in", "iu", "ou", "ua", "uo", "ui", "uu", "un", "ue",
          "a", "e", "i", "o", "u"]
DEFAULT_PATTERN = {1: 131, 2: 51, 3: 93, 4: 92, 5: 91, 6: 90, 7: 89, 8: 88}
WORD_TABLE_RECORD = {2: 11, 3: 13, 4: 17, 5: 21, 6: 25, 7: 29, 8: 33}

# Hand-authored word classes of closed classes (class codes of the romanizer's class table).
CLASSES = {
    "S": "零〇一二三四五六七八九十百千萬億兩幾廿卅半",                                  # numerals (group 4)
    "o": "個本張條件隻位次名輛台臺部支枝片塊杯碗種雙對頁層句封間座棵朵顆把匹頭所篇首場份套項架艘株粒號日",  # measure words
    "u": "的之",                  # structural particle
    "v": "了著過",                # aspect particles
    "8": "嗎呢吧啊呀啦哦喔嘛哇",  # sentence-final particles
    "D": "和與跟及或但而並且",    # conjunctions (group 3)
    "r": "我你他她它您",          # personal pronouns (tag Rh: the phrase rules give them the subcat human)
    "s": "誰",                    # interrogative pronoun
    "n": "在從向對把被給為於比到往由自",  # prepositions
    "E": "不沒很都也就才又還再最太更全",  # adverbs (group 2)
    "y": "看想試走聽說問談等找玩吃喝坐寫讀學練笑洗跑唱跳是來去做有無買賣打拿用請叫住開關送帶放選"
         "借懂記忘愛怕哭睡起站搬收",  # verbs (group 23)
    "4": "會能要",                # modal verbs (group 23)
    "A": "好高大小快慢紅白乾淨清楚輕鬆熱冷短遠近早晚甜香多少老新舊美醜胖瘦忙累苦酸辣滿空難軟硬"
         "黑黃綠藍深淺厚薄窮富",  # adjectives (group 1)
    # Common nouns that stand as words of one character (group 27).
    "V": "人馬狗貓鳥魚牛羊虎米水火山海手腳眼口耳心門窗車船書筆紙字信錢表傘酒茶飯菜肉蛋花草樹雨雪風"
         "家國城路橋店廠島湖井",
}
WORD_CLASSES = {
    "D": ["因為", "所以", "但是", "如果", "雖然", "然後", "還是", "或者", "而且", "不過", "可是", "只是", "因此",
          "於是", "並且", "以及", "假如", "要是", "即使", "不但"],
    "r": ["我們", "你們", "他們", "她們", "它們", "咱們", "自己", "大家", "別人", "人家"],  # personal (Rh)
    "s": ["什麼", "怎麼", "哪裡", "哪個", "哪些", "多少"],  # interrogative (Ri)
    "t": ["這個", "那個", "這些", "那些", "這裡", "那裡", "這兒", "那兒"],  # demonstrative (Rr)
    "c": ["先生", "小姐", "太太", "女士", "老師", "經理", "博士", "教授", "醫生", "主任", "同學", "總統", "董事長"],
    "E": ["已經", "非常", "一定", "可能", "馬上", "立刻", "常常", "一直", "也許", "比較", "特別"],
    "S": ["一百", "一千", "一萬", "十萬", "百萬", "千萬", "一億"],
    "4": ["可以", "應該", "能夠", "必須"],
    # Frequent nouns the two dictionaries leave to a separate vocabulary, read as their characters read.
    "V": ["老虎", "老鼠", "展覽", "展覽館", "博物館", "圖書館", "體育館", "美術館", "水果", "雨傘", "手錶", "手指",
          "鉛筆", "粉筆", "小鳥", "小狗", "小貓", "蘋果", "餅乾", "水餃", "旅館", "飯館", "酒館", "影展",
          "老闆", "海島", "草稿", "總統府", "水準", "保險", "選舉", "母語", "語法"],
}
DEFAULT_WORD_CLASS = "V"  # common noun

# Frequent words neither dictionary lists (they leave them to a separate vocabulary), with their readings.
SUPPLEMENT = {
    "長大": "zhang3 da4", "我們": "wo3 men0", "你們": "ni3 men0", "他們": "ta1 men0", "她們": "ta1 men0",
    "長得": "zhang3 de0", "成長": "cheng2 zhang3", "校長": "xiao4 zhang3", "部長": "bu4 zhang3",
    "市長": "shi4 zhang3", "家長": "jia1 zhang3", "長輩": "zhang3 bei4", "生長": "sheng1 zhang3",
    "朋友": "peng2 you0", "東西": "dong1 xi0", "時候": "shi2 hou0", "事情": "shi4 qing0", "知道": "zhi1 dao0",
    "告訴": "gao4 su0", "意思": "yi4 si0", "喜歡": "xi3 huan0", "衣服": "yi1 fu0", "地方": "di4 fang0",
    "應該": "ying1 gai1", "覺得": "jue2 de0", "記得": "ji4 de0", "銀行": "yin2 hang2", "行人": "xing2 ren2",
    "重要": "zhong4 yao4", "重複": "chong2 fu4", "了解": "liao3 jie3", "今天": "jin1 tian1", "明天": "ming2 tian1",
    "昨天": "zuo2 tian1", "現在": "xian4 zai4", "電話": "dian4 hua4", "先生": "xian1 sheng0", "小姐": "xiao3 jie3",
    "謝謝": "xie4 xie0", "再見": "zai4 jian4", "時間": "shi2 jian1", "工作": "gong1 zuo4", "會議": "hui4 yi4",
    "郵件": "you2 jian4", "地址": "di4 zhi3", "號碼": "hao4 ma3", "星期": "xing1 qi1", "學校": "xue2 xiao4",
    "什麼": "shen2 me0", "怎麼": "zen3 me0", "這麼": "zhe4 me0", "那麼": "na4 me0", "多麼": "duo1 me0",
    "這兒": "zhe4 er0", "那兒": "na4 er0", "哪兒": "na3 er0", "天氣": "tian1 qi4", "波音": "bo1 yin1", "視窗": "shi4 chuang1", "中國": "zhong1 guo2", "台灣": "tai2 wan1", "臺灣": "tai2 wan1", "台北": "tai2 bei3",
}

# Frequent words that terra_pinyin lists with readings of equal weight (in the order of their spelling, not of
# their use) where the characters' own readings pick the wrong one; read as in everyday Mandarin.
WORD_READINGS = {
    "睡覺": "shui4 jiao4", "便宜": "pian2 yi0", "一行": "yi1 hang2", "長子": "zhang3 zi3", "行行": "hang2 hang2",
    "重重": "chong2 chong2", "行頭": "xing2 tou0",
}

# Particles whose most weighted reading in the data is not their most frequent use in running text.
READING_OVERRIDES = {"著": "zhe0", "得": "de0"}

# Characters of measurement units, read with two syllables: the data gives them one, so they get no
# reading in the index and are read through the segment view (呎 ying1chi3).
UNIT_CHARACTERS = "浬粴呎吋粁粨籵粍"

# The two code page 950 hanzi the data has no reading for, read by hand.
EXTRA_READINGS = {"\ufa0c": "wu4", "\ufa0d": "hu4"}  # 0xC94A and 0xDDFC, compatibility ideographs


def big5_hanzi():
    """(code, character) for every hanzi of code page 950, by the C library's converter."""
    codes = []
    for lead in range(0xA4, 0xFA):
        for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
            code = lead << 8 | trail
            if 0xC6A1 <= code <= 0xC8FE or code >= 0xF9DD:
                continue
            codes.append(code)
    data = b"".join(bytes([c >> 8, c & 0xFF]) + b"\n" for c in codes)
    out = subprocess.run(["iconv", "-c", "-f", "CP950", "-t", "UTF-8"], input=data, capture_output=True).stdout
    lines = out.decode("utf-8").split("\n")
    result = []
    for code, ch in zip(codes, lines):
        if len(ch) == 1:
            result.append((code, ch))
    return result


def read_dict(path):
    """(text, reading, weight) rows of a Rime dictionary; weight None when not given."""
    rows = []
    body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == "...":
                body = True
                continue
            if not body or not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 2:
                continue
            weight = None
            if len(parts) >= 3 and parts[2]:
                w = parts[2].rstrip("%")
                try:
                    weight = float(w)
                except ValueError:
                    weight = None
            rows.append((parts[0], parts[1].strip(), weight))
    return rows


def normalize(syllable):
    """Romanizer spelling of one tone-numbered syllable, or None."""
    tone = 0
    if syllable and syllable[-1].isdigit():
        tone = int(syllable[-1])
        syllable = syllable[:-1]
    if tone == 5:
        tone = 0
    if tone > 4:
        return None
    s = syllable.replace("ve", "uue").replace("v", "uu").replace("u:", "uu")
    return s + str(tone)


def code_of(syllable):
    """(initial byte, final byte) of a normalised syllable, or None."""
    tone = int(syllable[-1])
    s = syllable[:-1]
    initial = 255
    for i in (1, 2, 3):
        if s.startswith(INITIALS[i]):
            initial, s = i, s[len(INITIALS[i]):]
            break
    else:
        for i in range(4, len(INITIALS)):
            if s.startswith(INITIALS[i]) and s[len(INITIALS[i]):] in FINALS[1:]:
                initial, s = i, s[len(INITIALS[i]):]
                break
    if s not in FINALS[1:]:
        return None
    return initial, FINALS.index(s) + 50 * tone


def best(rows):
    """The reading with the highest weight; unweighted rows count as fully weighted; first on ties."""
    top, top_w = None, -1.0
    for reading, weight in rows:
        w = 100.0 if weight is None else weight
        if w > top_w:
            top, top_w = reading, w
    return top


def c_bytes(name, data):
    lines = []
    for i in range(0, len(data), 24):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 24]) + ",")
    if not data:
        lines.append("    0")
    return "const unsigned char %s[%d] = {\n%s\n};\n" % (name, max(len(data), 1), "\n".join(lines))


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: build_dict_data.py TERRA_DICT LUNA_DICT OUTPUT.cpp")
    terra = read_dict(sys.argv[1])
    luna = read_dict(sys.argv[2])
    hanzi = big5_hanzi()
    big5 = {ch: bytes([code >> 8, code & 0xFF]) for code, ch in hanzi}

    char_rows, phrase_rows = {}, {}
    for text, reading, weight in terra:
        target = char_rows if len(text) == 1 else phrase_rows
        target.setdefault(text, []).append((reading, weight))
    readings = {}
    all_readings = {}
    for ch, rows in char_rows.items():
        usable = [(normalize(r), w) for r, w in rows if normalize(r) and code_of(normalize(r))]
        if usable:
            readings[ch] = best(usable)
            all_readings[ch] = [r for r, _ in sorted(usable, key=lambda x: -(100.0 if x[1] is None else x[1]))]
    readings["一"], readings["不"] = "yi1", "bu4"
    readings.update(READING_OVERRIDES)
    for ch, r in EXTRA_READINGS.items():
        readings.setdefault(ch, r)
    for ch in UNIT_CHARACTERS:
        readings.pop(ch, None)
    char_class = {}
    for cls, chars in CLASSES.items():
        for ch in chars:
            char_class[ch] = cls

    # Lexicon words and their readings.
    word_class = {}
    for cls, words in WORD_CLASSES.items():
        for w in words:
            word_class[w] = cls
    words = {}
    luna_rows = {}
    for text, reading, weight in luna:
        if 2 <= len(text) <= 8 and all(c in big5 and c in readings for c in text):
            luna_rows.setdefault(text, []).append((reading, weight))
    for text, rows in phrase_rows.items():
        if 2 <= len(text) <= 8 and all(c in big5 and c in readings for c in text):
            if any(w is None or w > 0 for _, w in rows):
                luna_rows.setdefault(text, [])
    for w in list(word_class) + list(SUPPLEMENT) + list(WORD_READINGS):
        if all(c in big5 and c in readings for c in w):
            luna_rows.setdefault(w, [])

    def toned_reading(word):
        """The word's own toned reading (hand-authored or terra_pinyin's), as normalised syllables, or None."""
        if word in WORD_READINGS:
            return WORD_READINGS[word].split()
        if word in SUPPLEMENT:
            return SUPPLEMENT[word].split()
        if word in phrase_rows and any(w is None or w > 0 for _, w in phrase_rows[word]):
            # Among readings of equal weight, the one closest to the characters' own readings: the data lists
            # them by spelling (他和 ta1 han4 before ta1 he2, 不好 bu2 hao4 before bu4 hao3), not by use.
            own = [readings[c] for c in word]
            rows = sorted(phrase_rows[word], key=lambda rw: -sum(
                a == b for a, b in zip([normalize(x) for x in rw[0].split()], own)))
            return [normalize(x) for x in best(rows).split()]
        return None

    def spelled_as(toned, toneless):
        """Whether a normalised toned syllable is a toneless luna_pinyin syllable with a tone."""
        t = toneless.replace("v", "uu").replace("u:", "uu")
        return toned is not None and (toned[:-1] == t.replace("ve", "ue") or toned[:-1] == t)

    def word_reading(word):
        syl = toned_reading(word)
        if syl is None:
            r = best(luna_rows[word]) if luna_rows[word] else None
            if r is None:
                return [readings[c] for c in word]
            toneless = r.split()
            if len(toneless) != len(word):
                return None
            # A toneless n-gram takes its tones from the longest toned words inside it (覺得很好 from 覺得
            # jue2 de0), and only the characters outside them from the characters' own readings.
            syl = []
            i = 0
            while i < len(word):
                for j in range(len(word), i + 1, -1):
                    inner = toned_reading(word[i:j]) if j - i < len(word) else None
                    if inner and len(inner) == j - i and all(
                            spelled_as(x, t) for x, t in zip(inner, toneless[i:j])):
                        syl += inner
                        i = j
                        break
                else:
                    match = [x for x in all_readings.get(word[i], [readings[word[i]]])
                             if spelled_as(x, toneless[i])]
                    syl.append(match[0] if match else None)
                    i += 1
        if len(syl) != len(word) or any(s is None or code_of(s) is None for s in syl):
            return None
        if word[-1] == "子" and len(word) > 1:
            syl[-1] = readings["子"]  # the rule for 子 at a word's end decides
        for i, c in enumerate(word):
            if c == "一":
                syl[i] = "yi1"
            elif c == "不":
                syl[i] = "bu4"
        return syl

    for word in luna_rows:
        words[word] = word_reading(word)

    # Character index and Lexicon records.
    index = []
    lexicon = bytearray()
    by_first = {}
    for word in words:
        by_first.setdefault(word[0], []).append(word)
    lex_records = 0
    for code, ch in hanzi:
        key = big5[ch]
        entry = bytearray(12)
        entry[0:2] = key
        r = readings.get(ch)
        if r:
            ini, fin = code_of(r)
            entry[3], entry[4] = ini, fin
        cls = char_class.get(ch)
        if cls:
            entry[5] = ord(cls)
            entry[6] = DEFAULT_PATTERN[1]
        offset = -1
        group_words = sorted(by_first.get(ch, []), key=lambda w: (len(w), w))
        if group_words:
            offset = len(lexicon)
            lex_records += 1
            counts = [0] * 7
            body = bytearray()
            for k in range(2, 9):
                for w in group_words:
                    if len(w) != k:
                        continue
                    counts[k - 2] += 1
                    body += b"".join(big5[c] for c in w[1:])
                    body += bytes([ord(word_class.get(w, DEFAULT_WORD_CLASS)), DEFAULT_PATTERN[k]])
            for n in counts:
                lexicon += n.to_bytes(2, "little")
            lexicon += body
        entry[8:12] = offset.to_bytes(4, "little", signed=True)
        index.append(bytes(entry))

    # Pinyin word tables: words whose reading is not their characters' own.
    tables = {k: [] for k in range(2, 9)}
    for word, syl in words.items():
        if syl is None or syl == [readings[c] for c in word]:
            continue
        k = len(word)
        rec = bytearray(b"".join(big5[c] for c in word))
        for s in syl:
            rec += bytes(code_of(s))
        rec += b"\0"
        size = WORD_TABLE_RECORD[k]
        if len(rec) > size:
            continue
        rec += b"\0" * (size - len(rec))
        tables[k].append(bytes(rec))
    for k in tables:
        tables[k].sort(key=lambda r: r[:2 * k])

    out = ["// The romanizer's built-in dictionaries, generated by build_dict_data.py from the Rime pinyin data",
           "// (rime-data-terra-pinyin, rime-data-luna-pinyin). Do not edit.",
           '#include "ch_dict.h"', "", "namespace tts::romanizer {", "", "namespace {", ""]
    out.append(c_bytes("kIndex", b"".join(index)))
    out.append(c_bytes("kLexicon", bytes(lexicon)))
    for k in range(2, 9):
        out.append(c_bytes("kWords%d" % k, b"".join(tables[k])))
    out.append("}  // namespace\n")
    out.append("const CHDictData& chDictData() {")
    out.append("  static const CHDictData data{reinterpret_cast<const IndexEntry*>(kIndex), %d, kLexicon, %d," %
               (len(index), len(lexicon)))
    out.append("                              {" + ", ".join("kWords%d" % k for k in range(2, 9)) + "},")
    out.append("                              {" + ", ".join(str(len(tables[k])) for k in range(2, 9)) + "},")
    out.append("                              {" + ", ".join(str(WORD_TABLE_RECORD[k]) for k in range(2, 9)) + "}};")
    out.append("  return data;\n}\n\n}  // namespace tts::romanizer")
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    missing = [ch for _, ch in hanzi if ch not in readings]
    print("index %d (%d with Lexicon records, %d without reading: %s), lexicon %d bytes, word tables %s" %
          (len(index), lex_records, len(missing), "".join(missing[:20]), len(lexicon),
           [len(tables[k]) for k in range(2, 9)]))


if __name__ == "__main__":
    main()
