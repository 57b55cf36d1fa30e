#!/usr/bin/python3
"""Writes the Japanese and Chinese words written with number characters that count nothing, as a
C++ source.

    numeral_words.py <output.cpp> <ipadic folder> <Japanese own list> <jieba dictionary> <Chinese own list>

A numeral of these languages is a number where the language makes it one: before a counter or a
measure word, in a run of numerals, after 第, in a date or a time. Elsewhere it is a letter of a
word (もう一度, 一緒, 四季, 統一, 健一; 一定, 一样, 统一, 星期三, 万无一失), and those words come
from the dictionaries the system's segmenters use:

- Japanese: the entries of mecab-ipadic (its source CSV files, EUC-JP) that hold a numeral, with
  their parts of speech. Left out: number nouns (名詞,数) and entries of numerals alone (a run of
  numerals is a number); counters themselves; entries where a numeral follows 第; dates and times
  (numerals on both sides of their unit); and counts: a run of numerals first, then a counter of
  everyday counting or a unit of a date or a time, then nothing or a suffix of a count (五時, 一人,
  三日, 一人前, 三人組). The dictionary's other counters make words as often as counts (四季, 九州,
  四国). A count is kept where the dictionary says it counts nothing (an adverb, conjunction,
  adnominal, interjection, adjective, verb or adjectival noun: 一度, 一方, 一体, 一層), unless its
  counter is a unit of a date, a time, money or a measure (十分 and 一時 stay times, 一円 a price).
- Chinese: the entries of jieba's dictionary that hold a numeral. Left out: those jieba tags as
  numerals or measures (m, mq, q: 一个, 三天, 第一), entries of numerals alone, entries where a
  numeral follows 第, those holding 分之 and those that end in 之 (a rank, a fraction: 三分之一,
  百分之一; 之一 "one of" stays a word, but not right after 分), dates and times (四月八), and
  counts: a run of numerals first, then a measure word or a unit of a date or a time, then nothing
  or another measure (五本, 一年级, 两行), unless jieba tags the word as one that counts nothing (an
  adverb, pronoun, adjective, verb, idiom or set phrase: 一样, 一度, 一边) and its measure is no
  unit of a date, a time, money or a measure (一秒钟 counts); and common nouns made of numerals, a
  measure word that is nothing else and more (一辆车, 一条街).

Each own list adds the common words that the dictionary gives only as counts or numerals (一番, 一起,
一下, 万一), one a line ("#" starts a comment). Every word of the tables holds a numeral and two to
LONGEST characters; the dictionaries' words hold another character besides their numerals.

With the words come the counters a numeral counts before (the dictionary's counters in Japanese,
the measure words in Chinese, and the units of dates and times): where the text after a word's
first numerals holds a counter longer than the rest of the word, the numerals count (十分钟 is
10分钟, though 十分 is a word). And the words whose numerals end where the word ends, though
numerals follow (jieba's series of time words counted through with a digit: 星期三十点 is 星期三
10点); the numerals at the end of any other word run on into the numerals after it (他说一千七百 is
他说1,700).

The tables are written as constant data with their indexes, so that a program looks a word up at
once and builds nothing when it starts: each list sorted, an open-addressing index of it (the
slots of itn/WordIndex.h), and the first two characters of the words with the lengths of the words
they begin, and the last two with the lengths of those they end (itn/PairIndex.h).
"""

import collections
import pathlib
import sys
import unicodedata

JA_NUMERALS = set("〇零一二三四五六七八九十百千万億兆")
ZH_NUMERALS = set("〇零一壹二两兩贰貳三叁參四肆五伍六陆陸七柒八捌九玖十拾百佰千仟万萬亿億")

# The units of a date or a time: a numeral before one is always a number.
JA_DATE_TIME = {"年", "月", "日", "時", "分", "秒", "時間", "年間", "日間", "分間", "秒間", "ヶ月", "か月", "カ月",
                "ケ月", "箇月", "ヵ月", "週", "週間", "年度", "年代", "世紀", "時半", "年生"}
# The counters of everyday counting: a dictionary entry made of numerals and one of these counts
# (一人, 一つ, 三組). The dictionary's other counters make words as often as counts (四季, 九州, 四国).
JA_COUNTS = set("""
人 名 個 つ 本 枚 匹 頭 羽 台 冊 杯 回 度 件 階 歳 才 円 銭 点 位 番 着 足 軒 戸 社 校 部 巻 話 曲 品 箱 袋 缶
株 粒 丁 号 条 膳 組 通 票 倍 割 厘 行 列 段 章 節 頁 席 泊 晩 周 局 勝 敗 球 打 問 例 隻 艘 機 基 棟 室 畳 坪
錠 皿 ％ 丁目 番地 切れ 人前 人組 代目 番目 回目 度目 人目 つ目 個目 回戦 号室 号線 号車 周年 か国 カ国 ヶ国
ヵ国 箇国 か所 カ所 ヶ所 ヵ所 箇所 か年 カ年 ヶ年 キロ メートル グラム センチ ミリ リットル トン ドル ポイント
パーセント ページ セット
""".split())
# The most characters a word of the tables holds (longer entries are names of places and firms).
LONGEST = 8
# The units of money and measure among them: a numeral before one counts whatever the part of speech
# (一円 is one yen, though the dictionary also has the adverb).
JA_UNITS = {"円", "銭", "ドル", "キロ", "メートル", "グラム", "センチ", "ミリ", "リットル", "トン", "ポイント", "パーセント",
            "ページ", "％"}
# The parts of speech of a word that counts nothing (a count is a noun).
JA_WORD_CLASSES = {"副詞", "接続詞", "連体詞", "感動詞", "形容詞", "動詞"}

ZH_DATE_TIME = {"年", "月", "日", "号", "点", "分", "秒", "时", "点钟", "分钟", "秒钟", "小时", "钟头", "天", "周",
                "星期", "礼拜", "世纪", "年代", "岁"}
# The measure words of Mandarin: a numeral before one counts (三个, 五本, 两张).
ZH_MEASURES = set("""
个 位 本 张 次 点 只 条 件 种 样 块 头 匹 根 支 枝 把 双 对 辆 台 架 艘 棵 株 朵 片 颗 粒 封 首 篇 部 册 层 间
座 家 门 道 项 节 场 顿 回 遍 趟 番 阵 下 声 口 句 行 段 幅 面 扇 盏 杯 碗 瓶 袋 包 箱 盒 斤 两 克 吨 米 里
尺 寸 元 角 毛 圆 倍 成 届 级 批 群 套 串 份 股 滴 起 班 组 队 栋 幢 排 堆 束 捆 卷 集 期 章 页 幕 出 局 轮 圈
针 笔 餐 桌 席 户 员 名 人 招 步 拳 脚 刀 枪 炮 发 壶 桶 盘 勺 匙 罐 锅 缸 担 亩 顷 码 磅 升 度 岁 周 代 辈
""".split()) | {"公斤", "公里", "公尺", "厘米", "毫米", "千米", "平方米", "立方米", "千克", "美元", "欧元", "英镑",
                "日元", "港元", "人民币", "公顷", "英里", "英尺", "毫升", "千瓦", "分钟", "小时", "星期", "个月",
                "字节", "千字节", "兆字节", "比特", "像素", "字符"}
# The measure words that are nothing else: a noun made of numerals, one of these and more counts
# (一辆车, 一条街), where another measure word may begin a noun of its own (三角形, 一家子).
ZH_PURE_MEASURES = set("个 辆 只 张 本 棵 条 件 位 艘 架 把 颗 粒 首 篇 台 匹 支 双 座 栋 幢 瓶 杯 碗 盒 箱 袋 斤 吨 名 岁 次 遍 趟".split())
# The units of money and measure: a numeral before one counts whatever the tag.
ZH_UNITS = {"元", "美元", "欧元", "英镑", "日元", "港元", "公斤", "公里", "千克", "千米", "厘米", "毫米", "斤", "吨"}
# The tags of jieba for numerals and measures, and for the words that count nothing (adverbs,
# pronouns, conjunctions, adjectives, verbs, idioms, set phrases and their like).
ZH_NUMBER_TAGS = {"m", "mq", "q"}
ZH_WORD_TAGS = {"d", "r", "c", "a", "ad", "an", "b", "i", "l", "v", "vn", "vd", "z", "y", "e", "o", "u", "p"}
# The tags of time words: in a series of them counted through with a digit (星期三, 周一) the digit
# ends the word, and a number may follow it (星期三十点 is Wednesday at ten).
ZH_TIME_TAGS = {"t", "tg"}


def holds_numeral(word, numerals):
    return any(c in numerals for c in word) and not all(c in numerals for c in word)


def after_numeral_run(word, numerals):
    """The rest of the word after its first run of numerals, when it begins with one, else None."""
    i = 0
    while i < len(word) and word[i] in numerals:
        i += 1
    return word[i:] if i > 0 else None


def numeral_after(word, numerals, marks):
    return any(a in marks and b in numerals for a, b in zip(word, word[1:]))


def date_or_time(word, numerals, units):
    """Whether numerals stand on both sides of a unit of a date or a time (四月八, 三点半): the word
    writes a date or a time."""
    for unit in units:
        at = word.find(unit)
        while at > 0:
            after = at + len(unit)
            if word[at - 1] in numerals and after < len(word) and word[after] in numerals:
                return True
            at = word.find(unit, at + 1)
    return False


def read_own(path):
    words = []
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            words.append(line)
    return words


def japanese(ipadic, own):
    folder = pathlib.Path(ipadic)
    files = sorted(folder.glob("*.csv"))
    if not files:
        sys.exit(f"numeral_words.py: no dictionary entries in {folder} (Debian's mecab-ipadic, scripts/packages.txt)")
    entries = []
    for path in files:
        for line in path.read_bytes().decode("euc_jp").splitlines():
            fields = line.split(",")
            if len(fields) >= 10:
                entries.append((fields[0], fields[4:10]))
    all_counters = {word for word, pos in entries if pos[0] == "名詞" and pos[1] == "接尾" and pos[2] == "助数詞"}
    # The suffixes of a count: counters, and those of time and degree (一人前, 一日中, 三つ目).
    suffixes = {word for word, pos in entries
                if pos[0] == "名詞" and pos[1] == "接尾" and pos[2] in ("助数詞", "副詞可能", "特殊")}
    counters = JA_COUNTS | JA_DATE_TIME

    def counter_then_suffix(rest):
        """The counter a rest begins with when nothing or a suffix follows it, else None."""
        for end in range(len(rest), 0, -1):
            head, tail = rest[:end], rest[end:]
            if head in counters and (not tail or tail in suffixes):
                return head
        return None

    def kept(word, pos):
        if not holds_numeral(word, JA_NUMERALS) or numeral_after(word, JA_NUMERALS, "第"):
            return False
        if date_or_time(word, JA_NUMERALS, JA_DATE_TIME):
            return False
        if pos[0] == "名詞" and pos[1] in ("数", "接尾"):
            return False
        rest = after_numeral_run(word, JA_NUMERALS)
        counter = counter_then_suffix(rest) if rest is not None else None
        if counter is None:
            return True
        word_class = pos[0] in JA_WORD_CLASSES or (pos[0] == "名詞" and pos[1] == "形容動詞語幹")
        return word_class and counter not in JA_DATE_TIME and counter not in JA_UNITS

    words = {word for word, pos in entries if kept(word, pos)}
    return check_own(own, JA_NUMERALS, "Japanese") | words, all_counters | JA_DATE_TIME | {"分の"}, set()


def chinese(dictionary, own):
    path = pathlib.Path(dictionary)
    if not path.is_file():
        sys.exit(f"numeral_words.py: {path} is missing (Debian's python3-jieba, scripts/packages.txt)")
    counters = ZH_MEASURES | ZH_DATE_TIME

    def counter_of(rest):
        """The measure a rest begins with when nothing or another measure follows it, else None."""
        for end in range(len(rest), 0, -1):
            head, tail = rest[:end], rest[end:]
            if head in counters and (not tail or tail in counters):
                return head
        return None

    words = set()
    series = collections.defaultdict(set)
    for line in path.read_text(encoding="utf-8").splitlines():
        fields = line.split()
        if len(fields) != 3:
            continue
        word, tag = fields[0], fields[2]
        if tag in ZH_NUMBER_TAGS or not holds_numeral(word, ZH_NUMERALS):
            continue
        if numeral_after(word, ZH_NUMERALS, "第") or "分之" in word or word.endswith("之"):
            continue
        if date_or_time(word, ZH_NUMERALS, ZH_DATE_TIME):
            continue
        rest = after_numeral_run(word, ZH_NUMERALS)
        counter = counter_of(rest) if rest is not None else None
        if counter is not None and (tag not in ZH_WORD_TAGS or counter in ZH_DATE_TIME or counter in ZH_UNITS):
            continue
        if tag == "n" and rest and rest[0] in ZH_PURE_MEASURES:
            continue
        words.add(word)
        if tag in ZH_TIME_TAGS and word[-1] in ZH_NUMERALS:
            series[word[:-1]].add(word)
    # A series of time words counted through with digits (星期一 to 星期日, 周一, 初一): their
    # digit ends the word.
    closed = set().union(*(named for named in series.values() if len(named) >= 5))
    return check_own(own, ZH_NUMERALS, "Chinese") | words, counters | {"分之"}, closed


def check_own(path, numerals, language):
    words = set(read_own(path))
    for word in words:
        if not any(c in numerals for c in word) or len(word) < 2 or len(word) > LONGEST:
            sys.exit(f"numeral_words.py: the {language} word \"{word}\" holds no numeral, or fewer than two or more "
                     f"than {LONGEST} characters")
    return words


MASK64 = (1 << 64) - 1


# The indexes as itn/WordIndex.h and itn/PairIndex.h read them: the same hashes, the same slots.
def word_hash(word):
    """FNV-1a, 64 bits, over the word's UTF-8 bytes."""
    h = 0xCBF29CE484222325
    for byte in word.encode("utf-8"):
        h = ((h ^ byte) * 0x100000001B3) & MASK64
    return h


def pair_key(first, second):
    return (ord(first) << 21) | ord(second)


def pair_hash(key):
    return key


def slot_of(h, size):
    mixed = ((h ^ (h >> 32)) * 0x9E3779B97F4A7C15) & MASK64
    return ((mixed >> 32) * size) >> 32


def open_slots(hashes, size):
    """Each entry's slot: its hash's, or the next free one after it (wrapping around)."""
    taken = [None] * size
    for entry, h in hashes:
        slot = slot_of(h, size)
        while taken[slot] is not None:
            slot = (slot + 1) % size
        taken[slot] = entry
    return taken


def index_size(count):
    # At most half full, so that a look for a word that is not there soon meets a free slot.
    return count * 2 + 1


def cpp_words(name, words):
    words = sorted(words)
    body = "\n".join(f'    "{w}",' for w in words)
    slots = open_slots([(i + 1, word_hash(w)) for i, w in enumerate(words)], index_size(len(words)))
    numbers = ",".join(str(s or 0) for s in slots)
    return f"""constexpr std::array<std::string_view, {len(words)}> {name}{{{{
{body}
}}}};
constexpr std::array<uint32_t, {len(slots)}> {name}_SLOTS{{{{{numbers}}}}};
"""


def cpp_pairs(name, words, at_end):
    """The first two characters of the words (or the last two), each with the lengths of the words
    they begin (or end; bit n - 2 for n characters), packed as key << 8 | lengths."""
    lengths = collections.defaultdict(int)
    for w in words:
        key = pair_key(w[-2], w[-1]) if at_end else pair_key(w[0], w[1])
        lengths[key] |= 1 << (len(w) - 2)
    slots = open_slots([((key << 8) | bits, pair_hash(key)) for key, bits in sorted(lengths.items())],
                       index_size(len(lengths)))
    numbers = ",".join(str(s or 0) for s in slots)
    return f"constexpr std::array<uint64_t, {len(slots)}> {name}{{{{{numbers}}}}};\n"


def cpp_tables(prefix, counters):
    for counter in counters:
        if any(unicodedata.category(c) in ("Mn", "Me", "Cf") for c in counter):
            sys.exit(f"numeral_words.py: the counter \"{counter}\" holds a mark that joins its neighbour")
    return f"""constexpr NumeralTables {prefix}{{
    .words = {{{prefix}_WORDS, {prefix}_WORDS_SLOTS}},
    .counters = {{{prefix}_COUNTERS, {prefix}_COUNTERS_SLOTS}},
    .closed = {{{prefix}_CLOSED, {prefix}_CLOSED_SLOTS}},
    .starts = {{{prefix}_STARTS}},
    .ends = {{{prefix}_ENDS}},
    .longest_counter = {max(len(c) for c in counters)},
}};
"""


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    output, ipadic, ja_own, jieba, zh_own = sys.argv[1:]
    ja_words, ja_counters, ja_closed = japanese(ipadic, ja_own)
    zh_words, zh_counters, zh_closed = chinese(jieba, zh_own)
    # The sentence looks for a word at most LONGEST characters long around each numeral.
    ja_words = {w for w in ja_words if len(w) <= LONGEST}
    zh_words = {w for w in zh_words if len(w) <= LONGEST}
    text = f"""// Written by tools/numeral_words.py; do not edit.
#include "itn/numeral_words.h"

#include <array>
#include <cstdint>

namespace veve::itn::numeral_words {{
namespace {{

{cpp_words("JAPANESE_WORDS", ja_words)}
{cpp_words("JAPANESE_COUNTERS", ja_counters)}
{cpp_words("JAPANESE_CLOSED", ja_closed & ja_words)}
{cpp_pairs("JAPANESE_STARTS", ja_words, False)}
{cpp_pairs("JAPANESE_ENDS", ja_words, True)}
{cpp_words("CHINESE_WORDS", zh_words)}
{cpp_words("CHINESE_COUNTERS", zh_counters)}
{cpp_words("CHINESE_CLOSED", zh_closed & zh_words)}
{cpp_pairs("CHINESE_STARTS", zh_words, False)}
{cpp_pairs("CHINESE_ENDS", zh_words, True)}
{cpp_tables("JAPANESE", ja_counters)}
{cpp_tables("CHINESE", zh_counters)}
}}  // namespace

std::span<const std::string_view> japanese_words() {{ return JAPANESE_WORDS; }}
std::span<const std::string_view> japanese_counters() {{ return JAPANESE_COUNTERS; }}
std::span<const std::string_view> japanese_closed() {{ return JAPANESE_CLOSED; }}
std::span<const std::string_view> chinese_words() {{ return CHINESE_WORDS; }}
std::span<const std::string_view> chinese_counters() {{ return CHINESE_COUNTERS; }}
std::span<const std::string_view> chinese_closed() {{ return CHINESE_CLOSED; }}
const NumeralTables& japanese_tables() {{ return JAPANESE; }}
const NumeralTables& chinese_tables() {{ return CHINESE; }}

}}  // namespace veve::itn::numeral_words
"""
    path = pathlib.Path(output)
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.is_file() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
