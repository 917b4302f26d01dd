// Pinyin to phones over every syllable of standard Mandarin in every tone, against phones written here from
// the phonology of initials and finals; the voicing of unaspirated stops; erhua.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "pronunciation_rules.h"
#include "support/pron_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace pron_test {
namespace {

// The syllables of standard Mandarin (without the interjections m, n, ng, hm, ê), as the romanizer writes
// them: ü as "uu" after n and l, "u" after j, q, x and y.
const char* const kSyllables =
    // no initial
    "a ai an ang ao e ei en eng er o ou "
    "yi ya ye yao you yan yin yang ying yong yu yue yuan yun "
    "wu wa wo wai wei wan wen wang weng "
    // labials
    "ba bo bai bei bao ban ben bang beng bi bie biao bian bin bing bu "
    "pa po pai pei pao pou pan pen pang peng pi pie piao pian pin ping pu "
    "ma mo me mai mei mao mou man men mang meng mi mie miao miu mian min ming mu "
    "fa fo fei fou fan fen fang feng fu "
    // alveolars
    "da de dai dei dao dou dan den dang deng dong di dia die diao diu dian ding du duo dui duan dun "
    "ta te tai tao tou tan tang teng tong ti tie tiao tian ting tu tuo tui tuan tun "
    "na ne nai nei nao nou nan nen nang neng nong ni nie niao niu nian nin niang ning nu nuo nuan nuu nuue "
    "la le lai lei lao lou lan lang leng long li lia lie liao liu lian lin liang ling lu luo luan lun luu "
    "luue "
    // velars
    "ga ge gai gei gao gou gan gen gang geng gong gu gua guo guai gui guan gun guang "
    "ka ke kai kei kao kou kan ken kang keng kong ku kua kuo kuai kui kuan kun kuang "
    "ha he hai hei hao hou han hen hang heng hong hu hua huo huai hui huan hun huang "
    // palatals
    "ji jia jie jiao jiu jian jin jiang jing jiong ju jue juan jun "
    "qi qia qie qiao qiu qian qin qiang qing qiong qu que quan qun "
    "xi xia xie xiao xiu xian xin xiang xing xiong xu xue xuan xun "
    // retroflexes
    "zhi zha zhe zhai zhei zhao zhou zhan zhen zhang zheng zhong zhu zhua zhuo zhuai zhui zhuan zhun "
    "zhuang "
    "chi cha che chai chao chou chan chen chang cheng chong chu chua chuo chuai chui chuan chun chuang "
    "shi sha she shai shei shao shou shan shen shang sheng shu shua shuo shuai shui shuan shun shuang "
    "ri re rao rou ran ren rang reng rong ru rua ruo rui ruan run "
    // dental sibilants
    "zi za ze zai zei zao zou zan zen zang zeng zong zu zuo zui zuan zun "
    "ci ca ce cai cao cou can cen cang ceng cong cu cuo cui cuan cun "
    "si sa se sai sao sou san sen sang seng song su suo sui suan sun";

// Initials and their phones (affricates as closure and release: the unaspirated z, zh and j end in short
// fricatives of their own, c in an aspirated one; ch and q in the plain sh and x).
const std::map<std::string, std::string> kInitials = {
    {"b", "_b"},     {"p", "_p"},     {"m", "_m"},      {"f", "_f"},     {"d", "_d"},  {"t", "_t"},
    {"n", "_n"},     {"l", "_l"},     {"g", "_g"},      {"k", "_k"},     {"h", "_h"},  {"j", "_j _jx"},
    {"q", "_q _x"},  {"x", "_x"},     {"zh", "_Z _Zs"}, {"ch", "_C _S"}, {"sh", "_S"}, {"r", "_r"},
    {"z", "_d _zs"}, {"c", "_t _cs"}, {"s", "_s"},      {"y", "_y"},     {"w", "_w"},  {"", ""},
};

// Finals and their phones after an ordinary initial: the a of a final -an is the fronted _an, the i before a
// nasal coda the lowered _in.
const std::map<std::string, std::string> kFinals = {
    {"a", "_a"},          {"o", "_o"},       {"e", "_e"},          {"ai", "_ai"},        {"ei", "_ei"},
    {"ao", "_au"},        {"ou", "_ou"},     {"an", "_an _n"},     {"en", "_@ _n"},      {"ang", "_a _G"},
    {"eng", "_@ _G"},     {"ong", "_U _G"},  {"er", "_@ _r"},      {"i", "_i"},          {"ia", "_y _a"},
    {"ie", "_y _E"},      {"iao", "_y _au"}, {"iu", "_y _ou"},     {"ian", "_y _an _n"}, {"in", "_in _n"},
    {"iang", "_y _a _G"}, {"ing", "_in _G"}, {"iong", "_y _U _G"}, {"u", "_u"},          {"ua", "_w _a"},
    {"uo", "_w _o"},      {"uai", "_w _ai"}, {"ui", "_w _ei"},     {"uan", "_w _an _n"}, {"un", "_u _@ _n"},
    {"uang", "_w _a _G"}, {"uu", "_v"},      {"uue", "_Y _E"},
};

// Finals spelled with u after j, q, x (ü), and the finals that depend on the initial.
std::string finalPhones(const std::string& initial, const std::string& fin)
{
    const bool palatal = initial == "j" || initial == "q" || initial == "x";
    if (palatal && fin == "u") return "_v";
    if (palatal && fin == "ue") return "_Y _E";
    if (palatal && fin == "uan") return "_Y _an _n";
    if (palatal && fin == "un") return "_v _n";
    if (fin == "i" && (initial == "z" || initial == "c" || initial == "s")) return "_I";
    if (fin == "i" && (initial == "zh" || initial == "ch" || initial == "sh" || initial == "r")) return "_R";
    // eng after a labial (and weng) is rounded.
    if (fin == "eng" && (initial == "b" || initial == "p" || initial == "m" || initial == "f" || initial == "w"))
        return "_U _G";
    return kFinals.at(fin);
}

// The phones of a syllable, from its initial and final.
std::string expectedPhones(const std::string& syllable)
{
    // Zero-initial syllables spelled with y and w: y, w and yu begin with a glide.
    static const std::map<std::string, std::string> kSpelled = {
        {"yi", "_y _i"},      {"ya", "_y _a"},      {"ye", "_y _E"},       {"yao", "_y _au"},     {"you", "_y _ou"},
        {"yan", "_y _an _n"}, {"yin", "_y _in _n"}, {"yang", "_y _a _G"},  {"ying", "_y _in _G"}, {"yong", "_y _U _G"},
        {"yu", "_Y _v"},      {"yue", "_Y _E"},     {"yuan", "_Y _an _n"}, {"yun", "_Y _v _n"},   {"wu", "_w _u"},
        {"wa", "_w _a"},      {"wo", "_w _o"},      {"wai", "_w _ai"},     {"wei", "_w _ei"},     {"wan", "_w _an _n"},
        {"wen", "_w _@ _n"},  {"wang", "_w _a _G"}, {"weng", "_w _U _G"},
    };
    if (auto it = kSpelled.find(syllable); it != kSpelled.end()) return it->second;
    std::string initial;
    for (const char* i : {"zh", "ch", "sh"})
        if (syllable.rfind(i, 0) == 0) initial = i;
    if (initial.empty() && kInitials.count(syllable.substr(0, 1)) && !std::strchr("aeiou", syllable[0]))
        initial = syllable.substr(0, 1);
    const std::string fin = syllable.substr(initial.size());
    const std::string i = kInitials.at(initial), f = finalPhones(initial, fin);
    return i.empty() ? f : i + " " + f;
}

class PinyinPhones : public PronTest {};

TEST_F(PinyinPhones, EverySyllableInEveryTone)
{
    std::vector<std::string> syllables;
    std::istringstream in(kSyllables);
    for (std::string s; in >> s;) syllables.push_back(s);
    ASSERT_GT(syllables.size(), 390u);
    for (int tone : {1, 2, 3, 4, 0}) {
        TearDown();
        SetUp();
        std::string text;
        for (const std::string& s : syllables) text += s + std::to_string(tone) + " ";
        text.pop_back();
        const std::vector<Span> words = sentence(text);
        ASSERT_EQ(words.size(), syllables.size());
        pronounceAll();
        for (std::size_t k = 0; k < words.size(); ++k) {
            SCOPED_TRACE(syllables[k] + std::to_string(tone));
            EXPECT_EQ(phones(words[k].first, words[k].second), expectedPhones(syllables[k]));
            const std::string syl = this->syllables(words[k].first, words[k].second);
            EXPECT_EQ(syl.substr(0, syl.find('/')), std::to_string(tone));
        }
        EXPECT_EQ(language(), 6);
    }
}

TEST_F(PinyinPhones, ErhuaJoinsThePreviousSyllable)
{
    struct Case {
        const char* text;
        const char* phones;
        const char* syllables;
    } const cases[] = {
        {"hua1er0", "_h _w _a _r", "1/1/55"},  // er written after the digit
        {"hua1r", "_h _w _a _r", "1/1/55"},  // r after the digit
        {"wan2r", "_w _a _r", "2/1/14"},  // the coda n goes before the r
        {"hai2r", "_h _a _r", "2/1/14"},  // so does the i of ai
        {"er4", "_@ _r", "4/1/50"},  // the syllable er itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        sentence(c.text);
        pronounceAll();
        EXPECT_EQ(phones(), c.phones);
        EXPECT_EQ(syllables(), c.syllables);
        EXPECT_EQ(pron::fieldOf(kIntonPhr, pron::tokenAfter(begin(), kIntonPhr), field::inton_phr::syll_num), 1);
    }
}

TEST_F(PinyinPhones, UnaspiratedStopsBetweenSonorantsAreVoiced)
{
    struct Case {
        const char* text;
        int phone;  // index of the stop in the word's phones
        bool voiced;
    } const cases[] = {
        {"ma1ba0", 2, true},  // m a b a: between two sonorants
        {"ba1ba0", 0, false},  // at the word's start
        {"ma1pa0", 2, false},  // aspirated
        {"wo3de0", 2, true},  // d between vowels
        {"an1ga1", 2, true},  // after the nasal coda
        {"ma1zi0", 2, false},  // an affricate is not a stop
    };
    const std::int32_t voiced = code("phone", "voicing", "voic");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        auto words = sentence(c.text);
        pronounceAll();
        auto ps = tokens(kPhone, words[0].first, words[0].second);
        ASSERT_GT(ps.size(), static_cast<std::size_t>(c.phone));
        EXPECT_EQ(pron::fieldOf(kPhone, ps[c.phone], field::phone::voicing) == voiced, c.voiced);
    }
}

}  // namespace
}  // namespace pron_test
