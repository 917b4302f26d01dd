// The small views of the dictionaries: their shapes and their hand-authored records. The readings are
// Taiwan Mandarin (as the character readings of the Rime terra_pinyin data); the conditions are written in
// the special forms' condition language over the class codes of the romanizer's class table:
//   y verb, 4 modal verb, A adjective, E adverb, D conjunction, n preposition, r personal pronoun,
//   s interrogative pronoun, t demonstrative pronoun, S numeral,
//   o measure word, u structural particle, v aspect particle, 8 sentence-final particle, c title,
//   e person name, V noun (the class of dictionary words), 7 a character without a class, L reduplicated form.
// A word literal is followed by its position: 1 just before the word, 2 just after it.
#include <algorithm>
#include <string>
#include <vector>

#include "ch_dict.h"

namespace tts::romanizer {

namespace {

struct ViewRow {
    const char* key;  // UTF-8; class codes and digits as they stand
    const char* value;  // conditional text, or null for a view without pool
};

// View 3: pairs (second, fourth character) of the ABAC forms whose first and third characters are equal.
const ViewRow kAbacPairs[] = {
    {"心意", nullptr}, {"模樣", nullptr}, {"知覺", nullptr}, {"說笑", nullptr}, {"完了", nullptr}, {"信疑", nullptr},
    {"才藝", nullptr}, {"全美", nullptr}, {"吃喝", nullptr}, {"拘束", nullptr}, {"言語", nullptr}, {"問答", nullptr},
    {"舉動", nullptr}, {"言行", nullptr}, {"朝夕", nullptr}, {"絲毫", nullptr}, {"慌忙", nullptr}, {"三四", nullptr},
    {"明白", nullptr}, {"聞問", nullptr}, {"頭尾", nullptr}, {"聲色", nullptr}, {"憂慮", nullptr}, {"窮盡", nullptr},
    {"影蹤", nullptr}, {"發中", nullptr}, {"作受", nullptr}, {"生世", nullptr}, {"草木", nullptr},
};

// View 4. 年: four-digit years are read digit by digit, two-digit years are not ("!([1])" never holds).
const ViewRow kNumberWords[] = {{"年", "!([1])"}, {"路", ""}, {"班", ""}};

// View 5: binding strength of characters that also stand alone (0 weakest, 5 strongest). A two-character
// word whose first character binds more weakly than the character after it is split (在家裡: 在 家裡).
const ViewRow kBinding[] = {
    // function words that mostly stand alone
    {"在1", nullptr},
    {"把1", nullptr},
    {"被1", nullptr},
    {"給1", nullptr},
    {"對1", nullptr},
    {"從1", nullptr},
    {"向1", nullptr},
    {"比1", nullptr},
    {"跟1", nullptr},
    {"和1", nullptr},
    {"與1", nullptr},
    {"就1", nullptr},
    {"都1", nullptr},
    {"也1", nullptr},
    {"還1", nullptr},
    {"又1", nullptr},
    {"才1", nullptr},
    {"不1", nullptr},
    {"沒1", nullptr},
    {"很1", nullptr},
    {"再1", nullptr},
    {"最1", nullptr},
    {"太1", nullptr},
    {"更1", nullptr},
    {"只1", nullptr},
    {"讓1", nullptr},
    {"叫1", nullptr},
    {"是1", nullptr},
    {"有2", nullptr},
    {"要2", nullptr},
    {"會2", nullptr},
    {"能2", nullptr},
    {"我1", nullptr},
    {"你1", nullptr},
    {"他1", nullptr},
    {"她1", nullptr},
    {"它1", nullptr},
    {"到2", nullptr},
    {"去2", nullptr},
    {"來2", nullptr},
    {"說2", nullptr},
    {"看2", nullptr},
    // determiners and adjectives that begin many words
    {"這3", nullptr},
    {"那3", nullptr},
    {"哪3", nullptr},
    {"每3", nullptr},
    {"各3", nullptr},
    {"大3", nullptr},
    {"小3", nullptr},
    {"老3", nullptr},
    {"好2", nullptr},
    {"一2", nullptr},
    // locatives and suffixes that bind to the word before them
    {"裡5", nullptr},
    {"上4", nullptr},
    {"下4", nullptr},
    {"中4", nullptr},
    {"外4", nullptr},
    {"前4", nullptr},
    {"後4", nullptr},
    {"內4", nullptr},
    {"邊4", nullptr},
    {"面4", nullptr},
    {"們5", nullptr},
    {"子4", nullptr},
    {"兒5", nullptr},
    {"性4", nullptr},
    {"化4", nullptr},
    {"者4", nullptr},
    {"家3", nullptr},
    {"員4", nullptr},
    {"頭4", nullptr},
    {"的5", nullptr},
    {"了5", nullptr},
    {"著5", nullptr},
    {"過4", nullptr},
    {"地4", nullptr},
    {"得4", nullptr},
    {"嗎5", nullptr},
    {"呢5", nullptr},
    {"吧5", nullptr},
};

// Views 6 and 7: conjunctions and sentence adverbs followed by a short pause.
const ViewRow kPauseWords1[] = {{"但", ""}, {"而", ""}, {"則", ""}, {"若", ""}, {"故", ""}};
const ViewRow kPauseWords2[] = {
    {"但是", ""}, {"所以", ""}, {"因為", ""}, {"如果", ""}, {"然後", ""}, {"而且", ""}, {"不過", ""}, {"可是", ""},
    {"雖然", ""}, {"因此", ""}, {"於是", ""}, {"並且", ""}, {"否則", ""}, {"此外", ""}, {"另外", ""}, {"其實", ""},
    {"當然", ""}, {"例如", ""}, {"總之", ""}, {"首先", ""}, {"其次", ""}, {"最後", ""}, {"同時", ""},
};

// View 8: readings of one-character polyphones by their neighbours (syllables, then the word's class).
const ViewRow kPolyphones1[] = {
    {"了", "不1|得1?liao3y:le0v"},  // 走不了, 受得了
    {"得", "y|A?de0u:[~]y?dei34:de2y"},  // 跑得快; 我得走; 得獎
    {"著", "睡1|找1|猜1|點1?zhao2v:zhe0v"},  // 睡著, 找著
    {"長", "了2|高2|出2|胖2?zhang3y:chang2A"},  // 長了, 長高
    {"行", "S|[#1]|第1|幾1?hang2o:xing2y"},  // 三行字, 第二行
    {"重", "[~]y?chong2E:zhong4A"},  // 重做, 重寫
    {"還", "給2|錢2|書2|債2?huan2y:hai2E"},  // 還給, 還錢
    {"覺", "睡1|午1?jiao4V:jue2y"},  // 睡覺, 午覺
    {"地", "A|L|E?de0u:di4V"},  // 慢慢地, 高興地
    {"種", "S|[#1]|這1|那1|哪1|每1|各1|幾1?zhong3o:[~]V|[~]7?zhong4y:zhong3o"},  // 這種; 種花
    {"為", "[~]t|[~]V?wei4n:wei2y"},  // 為你, 為國家
    {"空", "有1|沒1?kong4V:kong1A"},  // 有空, 沒空
    {"中", "打1|猜1|看1|射1|考1|命1|選1?zhong4y:zhong1V"},  // 打中, 考中
    {"看", "門2|家2|守2?kan1y:kan4y"},  // 看門, 看家
    {"應", "[~]y?ying1E:ying4y"},  // 應去; 答應
    {"朝", "[~]V|[~]t|[~]7?chao2n:zhao1V"},  // 朝北走
    {"量", "[~]V|[~]7?liang2y:liang4V"},  // 量體溫
    {"彈", "[~]V|琴2?tan2y:dan4V"},  // 彈鋼琴, 彈琴
    {"數", "[~]S|[~]o|[~]V?shu3y:shu4V"},  // 數錢, 數一數
    {"倒", "水2|茶2|酒2?dao4y:[~]E|[~]y?dao4E:dao3y"},  // 倒水; 倒是; 倒了
    {"兒", "V|o|7|這1|那1|哪1|點1|會1|玩1?er0u:er2V"},  // 花兒, 這兒, 一會兒
    {"教", "[~]t|[~]V|[~]7?jiao1y:jiao4V"},  // 教我, 教書
    {"假", "放1|請1|休1|暑1|寒1?jia4V:jia3A"},  // 放假, 請假
};

// View 9: readings of two-character words by their neighbours.
const ViewRow kPolyphones2[] = {
    {"地道", "E?di4dao0A:di4dao4V"},  // 很地道 (authentic); 地道 (tunnel)
    {"大意", "E|不1?da4yi0A:da4yi4V"},  // 太大意 (careless); 大意 (gist)
    {"人家", "S|o|[#1]|戶1?ren2jia1V:ren2jia0t"},  // 幾戶人家 (households); 人家 (others)
    {"利害", "E?li4hai0A:li4hai4V"},  // 很利害 (fierce); 利害 (gain and loss)
    {"買賣", "做1?mai3mai0V:mai3mai4V"},  // 做買賣 (trade)
    {"精神", "E|有1?jing1shen0A:jing1shen2V"},  // 很精神 (lively); 精神 (spirit)
    {"實在", "E?shi2zai0A:shi2zai4E"},  // 很實在 (honest); 實在 (really)
    {"生意", "做1|談1?sheng1yi0V:sheng1yi4V"},  // 做生意 (business)
    {"大夫", "士1?da4fu1V:dai4fu0V"},  // 士大夫 (officials); 大夫 (doctor)
};

// View 10: readings of three-character words by their neighbours.
const ViewRow kPolyphones3[] = {
    {"不得了", "[.]?bu4de2liao3A:bu4de2liao3E"},  // 熱得不得了 (adverb); 不得了！ (exclamation)
};

// View 11: binding of words by their class. a: joined to the word before with a neutral last syllable;
// b: joined; d: kept. The class code after the letter goes to the word before (a, b) or to the word.
const ViewRow kClassBinding[] = {
    {"u", "A|L?aA:r?ar:s?as:t?at:aV"},  // 的, 之 after an adjective, a pronoun, a noun
    {"v", "A?aA:ay"},  // 了, 著, 過 after a verb or an adjective
    {"8", "y?ay:A?aA:r?ar:s?as:t?at:V?aV:d8"},  // 嗎, 呢, 吧 ... close the word before them
    {"c", "e?be:dc"},  // a title after a person's name
};

// View 12: binding of one-character words by their context; a reading in brackets replaces the word's own.
const ViewRow kBinding1[] = {
    {"們", "r?ar:t?at:aV"},  // 朋友們, 同學們
    {"得", "y|A?ay[de0]:dy"},  // 跑得快
    {"地", "A|L|E?aE[de0]:dV"},  // 慢慢地
    {"上", "V|7?bV:dy"},  // 桌上, 山上
    {"下", "V|7?bV:dy"},  // 樹下
    {"裡", "V|7|t?bV:dV"},  // 家裡, 這裡
    {"兒", "V|o|7|這1|那1|哪1|點1|會1|玩1?eV:dV"},  // 花兒, 一會兒
    {"來", "y?ay:dy"},  // 拿來, 進來
    {"去", "y?ay:dy"},  // 上去, 回去
    {"些", "這1|那1|哪1|一1|有1|好1?bS:dS"},  // 這些, 一些
};

// View 13: binding of two-character words by their context.
const ViewRow kBinding2[] = {
    {"起來", "y|A?ay:dy"},  // 站起來, 好起來
    {"下去", "y|A?ay:dy"},  // 說下去
    {"出來", "y?ay:dy"},   {"出去", "y?ay:dy"}, {"進來", "y?ay:dy"}, {"進去", "y?ay:dy"},
    {"回來", "y?ay:dy"},   {"回去", "y?ay:dy"}, {"過來", "y?ay:dy"}, {"上來", "y?ay:dy"},
    {"下來", "y?ay:dy"},   {"過去", "y?ay:dV"},  // 走過去; 過去 (the past)
    {"一下", "y?by:dE"},  // 看一下
    {"一點", "A?bA:dS"},  // 快一點
    {"的話", "[1]?bD:bD"},  // 如果下雨的話
    {"不了", "y?by:dy"},  // 受不了
    {"不到", "y?by:dy"},  // 找不到
    {"不起", "y?by:dy"},  // 買不起
    {"得到", "y?by:dy"},  // 看得到
};

// View 14: whole readings of segments: characters of measurement units read with two syllables.
const ViewRow kSegments[] = {
    {"浬", "hai3li3"},  {"粴", "hai3li3"}, {"呎", "ying1chi3"}, {"吋", "ying1cun4"},
    {"粁", "qian1mi3"}, {"粨", "bai3mi3"}, {"籵", "shi2mi3"},   {"粍", "hao2mi3"},
};

struct ViewShape {
    std::uint8_t key, record;
};

// Key and record lengths of the fifteen views.
const ViewShape kShapes[kViewCount] = {{1, 3}, {2, 2}, {3, 3}, {4, 4}, {2, 4}, {3, 3}, {2, 4},  {4, 6},
                                       {2, 4}, {4, 6}, {6, 8}, {1, 3}, {2, 4}, {4, 6}, {13, 15}};

// Records sorted by their key bytes; a key shorter than the view's is padded with NULs.
template<std::size_t N> void fill(DictTable& t, const ViewRow (&rows)[N])
{
    std::vector<std::pair<std::string, const char*>> sorted;
    for (const ViewRow& r : rows) {
        std::string key = toBig5(r.key);
        key.resize(t.keyLength, '\0');
        sorted.emplace_back(key, r.value);
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool pooled = t.recordLength == t.keyLength + 2;
    for (auto& [key, value] : sorted) {
        t.recordBytes += key;
        if (!pooled) continue;
        std::uint16_t at = static_cast<std::uint16_t>(t.poolBytes.size());
        t.poolBytes += value ? toBig5(value) : std::string();
        t.poolBytes += '\0';
        t.recordBytes += static_cast<char>(at & 0xFF);
        t.recordBytes += static_cast<char>(at >> 8);
    }
    t.count = static_cast<std::uint16_t>(sorted.size());
}

}  // namespace

DictTable makeView(int number)
{
    DictTable t;
    if (number < 0 || number >= kViewCount) return t;
    t.keyLength = kShapes[number].key;
    t.recordLength = kShapes[number].record;
    switch (number) {
    case 3: fill(t, kAbacPairs); break;
    case 4: fill(t, kNumberWords); break;
    case 5: fill(t, kBinding); break;
    case 6: fill(t, kPauseWords1); break;
    case 7: fill(t, kPauseWords2); break;
    case 8: fill(t, kPolyphones1); break;
    case 9: fill(t, kPolyphones2); break;
    case 10: fill(t, kPolyphones3); break;
    case 11: fill(t, kClassBinding); break;
    case 12: fill(t, kBinding1); break;
    case 13: fill(t, kBinding2); break;
    case 14: fill(t, kSegments); break;
    default: break;
    }
    return t;
}

const char* DictTable::getValue(const unsigned char* record) const
{
    if (record == nullptr || recordLength != keyLength + 2) return nullptr;
    std::size_t at = record[keyLength] | record[keyLength + 1] << 8;
    return at < poolBytes.size() ? poolBytes.c_str() + at : nullptr;
}

}  // namespace tts::romanizer
