// Romanizer tables: word classes, groups and tone patterns; surname and given-name lists and surname
// readings; the symbol table of code page 950 punctuation; Zhuyin syllables and the pinyin syllable list.
// The Chinese texts are kept in UTF-8 here and turned into code page 950 on first use.
#include "tables.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "ce/utf.h"
#include "code_set.h"

namespace tts::romanizer {

namespace {

// Links the one-byte class code kept in records to its two-letter tag; the third char holds the
// terminating zero, so the tag can be returned as a C string.
struct ClassTag {
    std::uint8_t code;
    char tag[3];
};

// The codes are the letters, the digits, the asterisk and the plain values 1 to 12. The character
// '1' and the number 1 are different codes: the former has tag Vl, the latter Cz.
const ClassTag kClassTags[] = {
    {'A', "Aa"}, {'B', "Ao"}, {'C', "As"}, {'D', "Cu"}, {'E', "Dd"}, {'F', "Dm"}, {'G', "Dn"}, {'H', "Do"}, {'I', "Dr"},
    {'J', "Dt"}, {'K', "Du"}, {'L', "Ia"}, {'M', "Ii"}, {'N', "In"}, {'O', "Io"}, {'P', "Ir"}, {'Q', "Iu"}, {'R', "Iv"},
    {'S', "Mm"}, {'T', "Mq"}, {'U', "Mu"}, {'V', "Na"}, {'W', "Nb"}, {'X', "Nc"}, {'Y', "Nd"}, {'Z', "Nf"}, {'a', "Ng"},
    {'b', "Nh"}, {'c', "Nl"}, {'d', "Nm"}, {'e', "Nn"}, {'f', "No"}, {'g', "Np"}, {'h', "Nr"}, {'i', "Nt"}, {'j', "Nu"},
    {'k', "Nv"}, {'l', "Ny"}, {'m', "Ou"}, {'n', "Pu"}, {'o', "Qn"}, {'p', "Qt"}, {'q', "Qv"}, {'r', "Rh"}, {'s', "Ri"},
    {'t', "Rr"}, {'u', "Ua"}, {'v', "Ub"}, {'w', "Uc"}, {'x', "Uv"}, {'y', "Va"}, {'z', "Vb"}, {'0', "Vd"}, {'1', "Vl"},
    {'2', "Vn"}, {'3', "Vo"}, {'4', "Vu"}, {'5', "Vx"}, {'6', "Fu"}, {'7', "Xu"}, {'8', "Ye"}, {'9', "Yi"}, {'*', "Yz"},
    {1, "Cz"},   {2, "Vz"},   {3, "Uz"},   {4, "Az"},   {5, "Dz"},   {6, "Iz"},   {7, "Mz"},   {8, "Nz"},   {9, "Oz"},
    {10, "Pz"},  {11, "Qz"},  {12, "Rz"},
};
static_assert(std::size(kClassTags) == 75);

// One membership of a class code in a numbered group. The relation goes both ways: a group can
// hold several codes, and a code can sit in several groups, as 'F' does in 2 and 6 and '@' in 23
// and 30.
struct GroupPair {
    std::uint8_t group;
    std::uint8_t code;
};

// The order within a group matters, because classOfGroup returns the first code listed for it. The
// closing pair with group 0 ends the scans, so 0 cannot serve as a group number and new pairs must
// go before it.
const GroupPair kClassGroups[] = {
    {4, 'S'},  {4, 'U'},  {4, 'T'},  {18, 'o'}, {18, 'p'}, {18, 'q'}, {1, 'A'},  {1, 'B'},  {26, 'C'},
    {23, 'y'}, {23, '3'}, {23, '4'}, {23, '5'}, {23, '@'}, {20, 'L'}, {20, 'M'}, {20, 'N'}, {20, 'O'},
    {20, 'P'}, {20, 'Q'}, {20, 'R'}, {27, 'V'}, {27, 'X'}, {27, 'Y'}, {27, 'a'}, {27, 'd'}, {27, 'f'},
    {27, 'g'}, {27, 'h'}, {27, 'i'}, {27, 'j'}, {27, 'k'}, {13, 'b'}, {2, 'E'},  {2, 'F'},  {2, 'G'},
    {2, 'H'},  {2, 'I'},  {2, 'J'},  {2, 'K'},  {3, 'D'},  {3, '!'},  {7, 'e'},  {6, 'F'},  {24, 'c'},
    {16, 'l'}, {15, 'W'}, {14, '2'}, {5, '1'},  {11, 'z'}, {12, '0'}, {10, '8'}, {10, '9'}, {10, '~'},
    {17, 'r'}, {17, 's'}, {17, 't'}, {19, 'n'}, {30, '@'}, {31, '&'}, {29, '6'}, {22, '7'}, {0, 0},
};
// The count includes the closing zero pair, so the table holds 62 real memberships.
static_assert(std::size(kClassGroups) == 63);

// The position of an entry is its meaning: tonePatternIndex hands positions out and tonePattern
// turns them back into text. Inserting or removing an entry shifts the numbers of all those after
// it. Positions 0 and 1 are both empty and stand for no pattern.
const char* const kTonePatterns[] = {
    "",      "",     "00",   "01",   "010",  "011",  "012",  "013",  "02",   "020",  "021",      "022",     "023",
    "03",    "030",  "031",  "032",  "033",  "10",   "100",  "101",  "1013", "102",  "1023",     "103",     "1030",
    "1031",  "1032", "1033", "11",   "110",  "111",  "112",  "1123", "113",  "1130", "1131",     "1132",    "1133",
    "12",    "120",  "1203", "121",  "1213", "122",  "1223", "123",  "1230", "1231", "1232",     "1233",    "13",
    "130",   "1300", "1301", "1302", "1303", "131",  "1310", "1312", "1313", "132",  "1320",     "1321",    "1322",
    "1323",  "133",  "1330", "1331", "1332", "1333", "20",   "200",  "2003", "201",  "2013",     "202",     "2023",
    "203",   "2030", "2031", "2032", "2033", "21",   "210",  "211",  "2113", "212",  "21212123", "2121213", "212123",
    "21213", "2123", "213",  "2130", "2131", "2132", "2133", "22",   "220",  "2203", "221",      "2213",    "222",
    "2223",  "223",  "2230", "2231", "2232", "2233", "23",   "230",  "2300", "2301", "2302",     "2303",    "231",
    "2310",  "2311", "2312", "2313", "232",  "2320", "2321", "2322", "2323", "233",  "2330",     "2331",    "2332",
    "2333",  "3",    "30",   "300",  "3000", "3001", "3002", "3003", "301",  "3010", "3011",     "3012",    "3013",
    "302",   "3020", "3021", "3022", "3023", "303",  "3030", "3031", "3032", "3033", "31",       "310",     "311",
    "312",   "3120", "3121", "3122", "3123", "313",  "3130", "3131", "3132", "3133", "32",       "320",     "3200",
    "3201",  "3202", "3203", "321",  "3210", "3211", "3212", "3213", "322",  "3220", "3221",     "3222",    "3223",
    "323",   "3230", "3231", "3232", "3233", "33",   "330",  "3300", "3301", "3302", "3303",     "331",     "3310",
    "3311",  "3312", "3313", "332",  "3320", "3321", "3322", "3323", "333",  "333",  "3330",     "3331",    "3332"};
static_assert(std::size(kTonePatterns) == kTonePatternCount);

// Indexed by the number of characters, 0 to 8, with one tone digit per character, so entry 3 is
// 213. Each non-empty default also occurs in kTonePatterns, which lets tonePatternIndex find it.
const char* const kDefaultPatterns[] = {"", "3", "13", "213", "2123", "21213", "212123", "2121213", "21212123"};

// A surname character whose reading is fixed here, whatever reading the caller brings. The reading
// is stored in its final form, with a capital and a tone digit.
struct SurnameException {
    const char* character;
    const char* reading;
};

// Three lists in falling rank: rankIn gives 3 for a hit in the first, 2 in the second and 1 in the
// third. Moving a character between the lists changes its score.
const char* const kSurnames1[] = {
    "蔡曹陳程戴丁董杜范方馮高龔顧郭韓何胡黃姜江蔣金李梁林劉陸呂羅馬倪潘彭錢任邵沈施石史宋孫湯唐陶汪王魏吳夏肖謝徐許薛嚴"
    "楊姚葉余俞袁張趙鄭鐘周朱",
    "白包鮑卞成仇崔單鄧翟樊費傅付葛管賀洪侯華季紀賈康孔雷凌柳盧魯毛梅孟戚喬秦邱盛蘇譚田童萬韋翁武邢熊顏殷尹應于虞郁曾章"
    "祝莊鄒奚繆瞿解區",
    "敖狄刁鄂耿辜杭郝宦霍姬靳晉鞠柯寇匡郎厲廖婁蘆駱茅牟穆聶鈕歐龐裴蒲浦祁冉饒戎阮桑隋屠巫蕭閻雍禹喻苑岳詹甄仲卓蒯佟仝佘"
    "諶鄔邸邰酈郜郗鄢芮荀藺岑惲閆閔闞濮宓欒臧晁晏滕於嵇竇褚胥覃竺裘"};
// Each entry is a surname of two characters, four bytes once converted, followed by one digit that
// is its score. surnameScore reads that digit directly behind the match, so it must not be left
// out.
const char kSurnames2[] = "淳于2東方1歐陽3上官3司空3司馬3宇文3諸葛3慕容3";
// Ranked like the surnames, by the position of the list. A character found in two lists counts
// with the earlier one.
const char* const kGivenA[] = {
    "愛安寶斌炳波昌長朝成傳春翠大道德定東冬芳飛峰鳳福富剛根光廣桂貴國海漢浩和鴻洪宏紅華輝慧惠吉繼家健劍建江杰金錦進靜軍"
    "俊開克來磊黎莉麗利立連良林玲龍梅美敏明寧培佩鵬萍平其啟強勤青清慶秋仁榮如瑞勝士世樹順松素濤天萬維偉衛文錫祥曉小新興"
    "秀旭學雪亞艷燕耀一毅義益銀英穎永勇有友宇玉元躍月云兆震振正志智中忠仲子宗祖煒",
    "阿保本兵伯才彩超晨承存達恩發方鋒風鶴恒虹懷煥紀嘉佳加堅捷潔晶景敬菊君駿凱康蘭樂雷禮力亮琳凌茂民鳴銘乃巧琴全群蓉善少"
    "紹生圣守壽淑書雙水思蘇鐵同巍為希霞先賢憲翔向孝欣信雄雅延彥陽以遠澤增政治自怡瑋琪琦暉鑫",
    "柏邦必彪彬冰秉步誠崇純從丹登棟爾凡鋼高關冠厚虎會濟晉勁京靖炯娟鈞峻可坤臘蕾蓮妙南年品奇瓊泉汝潤三森尚申身盛時仕曙四"
    "太廷庭蔚武顯湘心星修葉逸亦寅應瑩迎幼雨育裕源越岳悅運再哲征之毓倩蓓薇奕瑛瑜瑾軼曄煜雯"};
// A second ranking, independent of the first: 愛 is in the first list of kGivenA and scores 3
// there, but is in the third list here and scores 1.
const char* const kGivenB[] = {
    "安保寶標彪彬斌兵波才財昌超成初川春達德弟定東棟娥發法芳方飛芬豐峰鋒風鳳福富剛鋼高根官光廣貴國海豪浩和虹鴻洪宏紅虎花"
    "華輝慧惠堅健建江杰金進靜菊娟鈞軍君俊凱康奎坤來蘭樂雷禮莉麗利立力蓮連梁良亮琳林玲龍茂梅美妹民敏明鳴銘南年寧培鵬萍平"
    "其奇強琴勤青卿清慶秋權泉全群仁蓉榮如瑞森山生盛勝壽順松堂濤田旺威偉衛文武喜霞先仙賢香翔祥新信星興雄秀學亞艷燕陽堯耀"
    "一毅義銀英勇友余宇玉元源遠躍云章珍正芝志智中忠洲珠柱娣琪暉煒鑫麟",
    "柏邦濱賓冰炳燦操長朝潮臣晨城程誠沖聰翠存大丹道冬恩帆凡菲非楓夫甫付綱崗革庚桂漢河鶴恒厚懷會基吉佳家儉劍捷潔錦晶九均"
    "駿科扣寬蕾磊理霖靈嶺隆樓祿倫毛木娜能農齊旗謙乾前橋欽芹瓊球然人容茹儒三珊善申聲升圣石書樹水鎖泰太桃天亭庭同為維蔚熙"
    "俠曉孝欣心行旭雪勛巖炎彥楊揚洋業儀宜益寅鷹瑩穎永有雨裕淵園岳月澤增哲真貞振征政之治舟周子宗祖倩蕓薇嵐嶸怡媛婷驊瑋瑛"
    "琦瑜瑾璋楠曦煜祺鈺雯",
    "愛白幫豹本伯彩常辰澄承池傳椿淳純慈村旦迪丁鼎兒爾范放奮干皋耕功恭谷觀涵航好禾合衡弘湖滬化歡環煥煌嘉加甲疆節京景敬靖"
    "炯久居駒舉峻開可克魁昆郎黎里聯廉粱烈齡凌陵領令柳魯路錄滿萌蒙猛苗名模謀男妮牛女佩沛朋品蘋屏普浦起啟喬巧晴銳潤深時實"
    "士樞雙舜思蘇棠廷挺通桐彤萬望巍穩西錫夏憲相湘詳小辛幸熊修軒宣訓遜雅延言衍雁瑤野葉藝意誼音印應營盈影泳佑羽育原悅運韻"
    "昭照震枝鐘仲眾州竹祝莊壯侃馨蓀菁葆蓓奕岐嵩愷泓弼婭嫻婕驥玨?琛璐韜楨樺棣榕昊昕昀曄斐燁釗銓錚皓筠雋鑾麒"};
// Characters for which surnameReading may give an answer. Each must convert to exactly two bytes,
// because nameLists cuts the converted text into pairs and a single byte would shift all pairs
// after it. Repeated characters do no harm to the binary search, and the order here is free since
// the pairs are sorted later.
const char kSurnameReadingChars[] =
    "一丁乃九人刁力三凡久于士大女子小山川干才中丹之尹云仁仇元化升卞友天夫太孔少心文方月木毛水牛王世以付仕令仙冉冬加功包"
    "可史四巧平幼弘必旦本正民永玉生田甲申白石禾立亦仲任光兆先全再冰匡印吉同向名合好如存宇守安州帆年戎成扣旭有朱汝江池牟"
    "竹羽臣自舟行西何佑伯余克兵利吳呂君均壯妙孝宋宏岐岑巫希廷弟彤志李村杜步沈沛汪沖狄甫男秀肖育良言谷身辛辰邢邦里阮亞京"
    "佳來侃佩兒其卓和周坤奇妹妮孟季宗定官宜尚居岳幸庚延征忠怡承放於旺昌昆明昀昕昊朋杭東枝林杰松欣武泳河波法泓治炎玨祁秉"
    "竺芳芝芹花芬虎初迎邵邸邱金長阿雨青非亭亮信侯俠保俊俞冠前勇勁南厚品城奕奎姜姚威宣宦屏建彥思政施春昭星柱柯柏柳泉洋洲"
    "洪為炳炯珊玲珍盈相禹科秋紅紀美美胥胡范茅茂茂苗英苑虹衍貞軍迪郎郁革韋音風飛香倩修倪倫凌剛卿原唐哲夏奚娜娟姬娣娥孫家"
    "容峻峰庭徐恭恩悅振挺時晉晏晁書根桂桑桐桃殷泰浦海浩烈珠皋益真祖祝秦素純翁耕耿能航茹荀袁訓豹財起軒郝釗馬高乾偉健區國"
    "堅基堂培婁寇寅屠崇崔崗常康張強彬彩從戚捷敖啟敏敏晨曹望梁梅淳清淑淵涵深猛球理盛眾祥紹莊莉彪許通連郭野陵陳陸陶雪章傅"
    "凱勝勛喜單喻喬堯婷媛富嵐嵇弼彭惠惠揚斐普晴晶景智曾朝朝棠棟森棣欽湘湖湯然琪琳琴琛琦登發皓程童善翔舜萍菁華萌菲菊覃費"
    "賀貴越超軼辜逸進鄂鈕鈞閔開隋陽隆雁雅雄雯順馮黃傳勤園嵩廉意慈愛愷敬新暉會業楠楊楨楓毓源照煜煌煥瑞瑛瑜祺祿萬節筠粱義"
    "群葉葛董葆虞裘裕解解詳誠詹賈路農運運道達鄒雍雋雷靖鼎嘉壽寧實廖旗榕榮漢滿滬熙熊爾瑤甄福管綱維翠翟臧蓉蒙蒲蓋蓀蓓裴褚"
    "豪賓趙遠遜銀銘銓領魁鳴鳳齊儀儉劉劍厲增嫻寬廣影德慶慧樞標模樓樊樂歐毅澄潔潮潤潘滕瑩璋瑾磊蔚蓮蔣蔡衛誼賢輝鄭鄧銳鋒震"
    "駒魯黎儒奮學憲操曉曄樺樹橋澤燕盧穎穎穆興蕭衡謀諶錢鋼鋼錫錄錚錦閻霖霍靜駱鮑龍嶺嶸幫應戴曙濱濟濤濮營燦環繆聲聰聯舉蕾"
    "薛薇謙謝霞鞠韓駿鴻瞿禮聶豐鎖雙顏魏龐懷瓊疆穩羅臘藝譚關韜韻鵬麒麗嚴寶曦竇繼耀藺蘆蘋蘇鐘饒馨齡巍蘭躍鐵顧鶴權歡酈龔巖"
    "顯艷靈鷹觀驥鑾仝圣佟佘宓芮邰郗郜婕婭閆惲斌椿煒瑋鄔鈺靳蒯鄢燁蕓璐闞驊欒鑫恒";
// An entry takes effect only when its character is also in kSurnameReadingChars, because
// surnameReading checks that list first.
const SurnameException kSurnameExceptions[] = {
    {"子", "Zi3"},   {"干", "Gan4"},  {"仇", "Qiu2"},   {"少", "Shao4"},  {"任", "Ren2"},  {"帆", "Fan1"},
    {"沈", "Shen3"}, {"肖", "Xiao1"}, {"亞", "Ya4"},    {"卓", "Zhuo1"},  {"妮", "Ni1"},   {"玨", "Yu4"},
    {"阿", "A1"},    {"柏", "Bai3"},  {"相", "Xiang4"}, {"禹", "Yu2"},    {"美", "Mei2"},  {"茂", "Mao2"},
    {"桃", "Tao4"},  {"乾", "Qian2"}, {"區", "Ou1"},    {"敏", "Min2"},   {"淑", "Shu1"},  {"單", "Shan4"},
    {"惠", "Hui1"},  {"曾", "Zeng1"}, {"朝", "Zhao1"},  {"覃", "Qin2"},   {"解", "Xie4"},  {"運", "Yuan4"},
    {"雋", "Jun4"},  {"翟", "Zhai2"}, {"蓋", "Ge3"},    {"銓", "Shuan1"}, {"誼", "Yi4"},   {"樺", "Hua4"},
    {"穎", "Ying2"}, {"興", "Xing1"}, {"鋼", "Fang1"},  {"錫", "Xi1"},    {"應", "Ying4"}, {"曙", "Shu3"},
    {"繆", "Miao4"}, {"薇", "Wei1"},  {"鞠", "Ju1"},    {"瞿", "Qu2"},    {"韻", "Yuan4"}, {"巍", "Wei1"},
    {"鷹", "Yan4"},  {"郗", "Xi1"},   {"閆", "Yan2"},   {"闞", "Han3"},
};

// Zhuyin symbols 0xA374.. in order, and the pinyin spellings of the Zhuyin table's syllables.
const char kZhuyinSyllables[] =
    "Ba Bo Bai Bei Bao Ban Ben Bang Beng Bi Bie Biao Bian Bin Bing Bu Pa Po Pai Pei Pao Pou Pan Pen Pang Peng Pi Pie "
    "Piao Pian Pin Ping Pu Ma Mo Me Mai Mei Mao Mou Man Men Mang Meng Mi Mie Miao Miu Mian Min Ming Mu Fa Fo Fei Fou "
    "Fan Fen Fang Feng Fiao Fu Fong Da De Dai Dei Dao Dou Dan Den Dang Deng Di Dia Die Diao Diu Dian Din Ding Du Duo "
    "Dui Duan Dun Dong Ta Te Tai Tei Tao Tou Tan Ten Tang Teng Ti Tie Tiao Tian Tin Ting Tu Tuo Tui Tuan Tun Tong Na "
    "Ne Nai Nei Nao Nou Nan Nen Nang Neng Ni Nie Niao Niu Nian Nin Niang Ning Nu Nuo Nuan Nong Nuu Nuue La Lo Le Lai "
    "Lei Lao Lou Lan Len Lang Leng Li Lia Lie Liao Liu Lian Lin Liang Ling Lu Luo Luan Lun Long Luu Luue Ga Ge Gai Gei "
    "Gao Gou Gan Gen Gang Geng Gu Gua Guo Guai Gui Guan Gun Guang Gong Ka Ke Kai Kei Kao Kou Kan Ken Kang Keng Kiu Ki "
    "Ku Kua Kuo Kuai Kui Kuan Kun Kuang Kong Ha He Hai Hei Hao Hou Han Hen Hang Heng Hu Hua Huo Huai Hui Huan Hun "
    "Huang Hong Ji Jia Jie Jiao Jiu Jian Jin Jiang Jing Ju Jue Juan Jun Jiong Qi Qia Qie Qiao Qiu Qian Qin Qiang Qing "
    "Qu Que Quan Qun Qiong Xi Xia Xie Xiao Xiu Xian Xin Xiang Xing Xu Xue Xuan Xun Xiong Zhi Zha Zhe Zhai Zhei Zhao "
    "Zhou Zhan Zhen Zhang Zheng Zhu Zhua Zhuo Zhuai Zhui Zhuan Zhun Zhuang Zhong Chi Cha Che Chai Chao Chou Chan Chen "
    "Chang Cheng Chu Chua Chuo Chuai Chui Chuan Chun Chuang Chong Shi Sha She Shai Shei Shao Shou Shan Shen Shang "
    "Sheng Shu Shua Shuo Shuai Shui Shuan Shun Shuang Ri Re Rao Rou Ran Ren Rang Reng Ru Ruo Ruai Rui Ruan Run Rong Zi "
    "Za Ze Zai Zei Zao Zou Zan Zen Zang Zeng Zu Zua Zuo Zuai Zui Zuan Zun Zuang Zong Ci Ca Ce Cai Cao Cou Can Cen Cang "
    "Ceng Cu Cuo Cuai Cui Cuan Cun Cuang Cong Si Sa Se Sai Sei Sao Sou San Sen Sang Seng Su Sua Suo Suai Sui Suan Sun "
    "Suang Song A O E Ai Ei Ao Ou An En Ang Er Yi Ya Yo Ye Yao You Yan Yin Yang Ying Wu Wa Wo Wai Wei Wan Wen Wang "
    "Weng Yu Yue Yuan Yun Yong";

// The list starts and ends with a blank, so a search for a syllable with a blank on both sides
// matches whole syllables only, the first and last included. The umlaut is written with a colon,
// as in "lu:" and "nue:", whereas kZhuyinSyllables doubles the letter, as in Luu and Nuue.
const char kPinyinSyllables[] =
    " a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang cao ce cen ceng "
    "cha chai chan chang chao che chen cheng chi chong chou chu chua chuai chuan chuang chui chun chuo ci cong cou cu "
    "cuai cuan cuang cui cun cuo da dai dan dang dao de dei den deng di dia dian diao die din ding diu dong dou du "
    "duan dui dun duo e ei en er fa fan fang fei fen feng fo fou fu ga gai gan gang gao ge gei gen geng gong gou gu "
    "gua guai guan guang gui gun guo ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo "
    "ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke kei ken keng ki kiu kong kou "
    "ku kua kuai kuan kuang kui kun kuo la lai lan lang lao le lei len leng li lia lian liang liao lie lin ling liu lo "
    "long lou lu lu: luan lue: lun luo ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu na "
    "nai nan nang nao ne nei nen neng ng ni nian niang niao nie nin ning niu nong nou nu nu: nuan nue: nuo o ou pa pai "
    "pan pang pao pei pen peng pi pian piao pie pin ping po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu "
    "quan que qun ran rang rao re ren reng ri rong rou ru ruai ruan rui run ruo sa sai san sang sao se sei sen seng "
    "sha shai shan shang shao she shei shen sheng shi shou shu shua shuai shuan shuang shui shun shuo si song sou su "
    "sua suai suan suang sui sun suo ta tai tan tang tao te tei ten teng ti tian tiao tie tin ting tong tou tu tuan "
    "tui tun tuo wa wai wan wang wei wen weng win wo wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun "
    "ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun za zai zan zang zao ze zei zen zeng zha zhai zhan "
    "zhang zhao zhe zhei zhen zheng zhi zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zua zuai "
    "zuan zuang zui zun zuo ";

// The two-letter initials come before the one-letter ones, so a search from the front meets "zh"
// before "z". Position 0 holds a dot instead of a spelling.
const char* const kInitials[] = {".", "zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l",
                                 "z", "c",  "s",  "r",  "j", "q", "x", "g", "k", "h", "y", "w"};
// Ordered by falling length after the dot at position 0: four letters, then three, two and one. A
// search from the front therefore meets "uang" before "ua" and "u".
const char* const kFinals[] = {".",   "iang", "iong", "uang", "ang", "eng", "ing", "iao", "ian", "ong", "uan", "uai",
                               "uei", "uue",  "ai",   "ao",   "an",  "er",  "ei",  "en",  "ia",  "ie",  "in",  "iu",
                               "ou",  "ua",   "uo",   "ui",   "uu",  "un",  "ue",  "a",   "e",   "i",   "o",   "u"};
// pinyinInitial and pinyinFinal check their index against the literals 24 and 36, so these sizes
// must change together with those checks.
static_assert(std::size(kInitials) == 24 && std::size(kFinals) == 36);
const char* const kDigits[] = {"ling2", "yi1", "er4", "san1", "si4", "wu3", "liu4", "qi1", "ba1", "jiu3"};

}  // namespace

// Converts one character at a time and appends its code with the lead byte first: 0xA440 becomes
// the bytes A4 40. Codes up to 0xFF stay a single byte, which is how the score digits in
// kSurnames2 survive the conversion.
std::string toBig5(const char* utf8)
{
    std::string out;
    const std::string_view text(utf8);
    const CodeSetTable& t = cp950Table();
    for (std::size_t at = 0; at < text.size();) {
        const ce::Utf8Char c = ce::decodeUtf8(text, at);
        // The position advances by the decoded length, since a character takes several bytes in
        // UTF-8 and the result has a different length from the input.
        at += c.length;
        std::uint32_t code = unicodeCharToMultibyte(c.cp, t);
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

// Gives an empty string, not null, for a code without a tag. That includes '@', '!', '&' and '~',
// which occur in kClassGroups but not in kClassTags.
const char* classTag(std::uint8_t code)
{
    for (const ClassTag& c : kClassTags) {
        if (c.code == code) return c.tag;
    }
    return "";
}

// Scans all the pairs instead of stopping at the first hit for the code, because the same code may
// be listed under other groups as well.
int isInClassGroup(int group, std::uint8_t code)
{
    for (const GroupPair* g = kClassGroups; g->group != 0; ++g) {
        if (g->group == group && g->code == code) return 1;
    }
    return 0;
}

// Returns the first code listed for the group, so 4 gives 'S' and 27 gives 'V', although both
// groups have more members.
std::uint8_t classOfGroup(int group)
{
    for (const GroupPair* g = kClassGroups; g->group != 0; ++g) {
        if (g->group == group) return g->code;
    }
    // The result for an unknown group. No entry of kClassTags or kClassGroups uses this code, so
    // classTag turns it into an empty string.
    return 22;
}

// Any count outside 0 to 8 gives an empty string, as does 0 itself.
const char* defaultTonePattern(int k) { return k >= 0 && k <= 8 ? kDefaultPatterns[k] : ""; }

// Turns a pattern index into tone digits for a word of k characters, where k = 0 asks for the
// entry whatever its length. Index 3 holds 01, so k = 2 returns 01, while k = 3 does not fit and
// returns the default 213.
std::string tonePattern(int index, int k)
{
    if (k < 0 || k > 8) return "";
    if (index >= 2 && index < kTonePatternCount) {
        std::string entry = kTonePatterns[index];
        if (k == 0 || static_cast<int>(entry.size()) == k) return entry;
    } else if (k == 0 || k == 8) {
        return "";
    }
    return kDefaultPatterns[k];
}

// The inverse of tonePattern. A null or empty text is replaced by the default for k characters, so
// k = 2 looks up 13. When that default is empty too, the match is position 0.
int tonePatternIndex(const char* text, int k)
{
    const char* want = text && *text ? text : defaultTonePattern(k);
    for (int i = 0; i < kTonePatternCount; ++i) {
        // The first match wins, which matters for the empty text and for 333, both of which are in
        // the table twice.
        if (std::strcmp(kTonePatterns[i], want) == 0) return i;
    }
    // One past the last index, which tonePattern treats like having no pattern.
    return kTonePatternCount;
}

namespace {

// The name tables after conversion to code page 950, the encoding of the text they are compared
// with. The members mirror the UTF-8 constants above, with the same order of lists and therefore
// the same ranks.
struct NameLists {
    std::string surnames[3];
    std::string surnames2;
    std::string givenA[3];
    std::string givenB[3];
    std::vector<std::string> readingChars;  // sorted code page 950 characters with a surname reading
    std::vector<std::pair<std::string, std::string>> exceptions;
};

// Builds the converted lists on the first call and hands out the same object afterwards. The
// initialization of a local static runs once even when several threads arrive together.
const NameLists& nameLists()
{
    static const NameLists lists = [] {
        NameLists l;
        for (int i = 0; i < 3; ++i) {
            l.surnames[i] = toBig5(kSurnames1[i]);
            l.givenA[i] = toBig5(kGivenA[i]);
            l.givenB[i] = toBig5(kGivenB[i]);
        }
        l.surnames2 = toBig5(kSurnames2);
        std::string all = toBig5(kSurnameReadingChars);
        // Takes two bytes per character; the i + 1 bound keeps an odd last byte from being read as
        // a pair.
        for (size_t i = 0; i + 1 < all.size(); i += 2) l.readingChars.push_back(all.substr(i, 2));
        // surnameReading uses a binary search with the same string comparison, so it depends on
        // this sort.
        std::sort(l.readingChars.begin(), l.readingChars.end());
        for (const SurnameException& e : kSurnameExceptions) l.exceptions.emplace_back(toBig5(e.character), e.reading);
        return l;
    }();
    return lists;
}

// Checks the length first, so neither byte is read unless n is exactly 2. The lead byte must be
// 0x81 or higher, which shuts out two ASCII letters.
bool oneChineseChar(const char* text, int n)
{
    return n == 2 && static_cast<unsigned char>(text[0]) >= 0x81 && text[1] != 0;
}

// Rank of the first list holding the character (3, 2, 1), else 0.
int rankIn(const std::string* lists, const char* text, int n)
{
    if (!oneChineseChar(text, n)) return 0;
    // The text may run on past the character, so it is copied into a buffer with its own
    // terminating zero before the search.
    char key[3] = {text[0], text[1], 0};
    for (int i = 0; i < 3; ++i) {
        if (mbStrStr(lists[i].c_str(), key) != nullptr) return 3 - i;
    }
    return 0;
}

}  // namespace

// Scores a candidate surname from 0 for no surname upwards. One character gets its rank of 3 to 1
// from the lists; two characters, four bytes in all, get the digit stored behind them, so 歐陽 gives
// 3 and 東方 gives 1. Other lengths give 0.
int surnameScore(const char* text, int n)
{
    const NameLists& l = nameLists();
    if (oneChineseChar(text, n)) return rankIn(l.surnames, text, n);
    if (n == 4 && static_cast<unsigned char>(text[0]) >= 0x81 && static_cast<unsigned char>(text[2]) >= 0x81) {
        std::string key(text, 4);
        const char* at = mbStrStr(l.surnames2.c_str(), key.c_str());
        // The match covers four bytes, so at[4] is at worst the terminating zero, which fails the
        // digit test.
        if (at != nullptr && at[4] >= '0' && at[4] <= '9') return at[4] - '0';
    }
    return 0;
}

// Both given-name scores accept a single Chinese character only and give 0 for anything longer.
// They differ just in the set of lists consulted.
int givenNameScoreA(const char* text, int n) { return rankIn(nameLists().givenA, text, n); }
int givenNameScoreB(const char* text, int n) { return rankIn(nameLists().givenB, text, n); }

// Gives the reading of a character used as a surname. The character must be in the reading list;
// then a fixed exception wins, and otherwise the caller's own reading is used with its first
// letter raised, so "wang2" becomes "Wang2". When the result is false, out has not been touched.
bool surnameReading(const char* text, int n, const char* indexReading, std::string* out)
{
    const NameLists& l = nameLists();
    // A negative n becomes 0, since converting it to size_t would ask for an enormous string. The
    // empty key is then not found in the list.
    std::string key(text, static_cast<size_t>(std::max(n, 0)));
    if (!std::binary_search(l.readingChars.begin(), l.readingChars.end(), key)) return false;
    for (const auto& e : l.exceptions) {
        if (e.first == key) {
            *out = e.second;
            return true;
        }
    }
    // Checked only after the exceptions, so those work without any reading from the caller. For
    // the other characters a null or empty reading means no answer.
    if (indexReading == nullptr || *indexReading == 0) return false;
    *out = indexReading;
    (*out)[0] = static_cast<char>(std::toupper(static_cast<unsigned char>((*out)[0])));
    return true;
}

// ---- symbol table -----------------------------------------------------------------------------------

namespace {

// Next code page 950 code: trail bytes 0x40-0x7E, then 0xA1-0xFE.
std::uint16_t nextCode(std::uint16_t c)
{
    unsigned lo = c & 0xFF;
    // Steps over the gap between the two ranges of trail bytes: 0xA27E is followed by 0xA2A1.
    if (lo == 0x7E) return static_cast<std::uint16_t>((c & 0xFF00) | 0xA1);
    // Moves on to the next lead byte, starting at trail byte 0x40, so 0xA1FE is followed by
    // 0xA240.
    if (lo == 0xFE) return static_cast<std::uint16_t>((c & 0xFF00) + 0x100 + 0x40);
    return static_cast<std::uint16_t>(c + 1);
}

// A run of codes that share one category and reading. Both ends are included, and last must be
// reachable from first by nextCode, because the expansion in symbolTable ends only on meeting it.
struct SymbolSpan {
    std::uint16_t first, last;
    const char* text;  // category letter and reading; "#" in the reading of a counted span is its number
};

// The symbol table by category; spans run over consecutive codes.
const SymbolSpan kSymbolSpans[] = {
    {0xA140, 0xA140, "S"},
    {0xA155, 0xA15C, "S"},
    {0xA1B1, 0xA1B1, "S"},
    {0xA1C2, 0xA1CB, "S"},
    {0xA1E4, 0xA1E9, "S"},
    {0xA1EC, 0xA1ED, "S"},
    {0xA1F2, 0xA1FC, "S"},
    {0xA259, 0xA2AB, "S"},
    {0xA2C6, 0xA2CB, "S"},
    {0xA347, 0xA35B, "S"},
    {0xA35F, 0xA373, "S"},
    {0xA143, 0xA143, "E."},
    {0xA146, 0xA146, "E;"},
    {0xA148, 0xA148, "E?"},
    {0xA149, 0xA149, "E!"},
    {0xA151, 0xA151, "E;"},
    {0xA153, 0xA153, "E?"},
    {0xA154, 0xA154, "E!"},
    {0xA141, 0xA141, "U,"},
    {0xA144, 0xA144, "U."},
    {0xA145, 0xA145, "U."},
    {0xA14D, 0xA14D, "U,"},
    {0xA14F, 0xA14F, "U."},
    {0xA150, 0xA150, "U."},
    {0xA147, 0xA147, "W:"},
    {0xA14A, 0xA14A, "W:"},
    {0xA152, 0xA152, "W:"},
    {0xA1AF, 0xA1AF, "W*"},
    {0xA1CE, 0xA1CE, "W*"},
    {0xA1CF, 0xA1CF, "W+"},
    {0xA1D0, 0xA1D0, "W-"},
    {0xA1D7, 0xA1D7, "W="},
    {0xA1DE, 0xA1DE, "W+"},
    {0xA1DF, 0xA1DF, "W-"},
    {0xA1E0, 0xA1E0, "W<"},
    {0xA1E1, 0xA1E1, "W>"},
    {0xA1E2, 0xA1E2, "W="},
    {0xA1FD, 0xA1FD, "W|"},
    {0xA1FE, 0xA1FE, "W/"},
    {0xA240, 0xA240, "W\\"},
    {0xA241, 0xA241, "W/"},
    {0xA242, 0xA242, "W\\"},
    {0xA2AC, 0xA2AC, "W/"},
    {0xA2AD, 0xA2AD, "W\\"},
    {0xA142, 0xA142, "P`#"},
    {0xA14E, 0xA14E, "P`#"},
    {0xA1B0, 0xA1B0, "P`#"},
    {0xA1B4, 0xA1BF, "P`#"},
    {0xA15D, 0xA15D, "A("},
    {0xA15F, 0xA15F, "A("},
    {0xA161, 0xA161, "A{"},
    {0xA163, 0xA163, "A{"},
    {0xA165, 0xA165, "A("},
    {0xA167, 0xA167, "A("},
    {0xA169, 0xA169, "A\""},
    {0xA16B, 0xA16B, "A\""},
    {0xA16D, 0xA16D, "A<<"},
    {0xA16F, 0xA16F, "A<<"},
    {0xA175, 0xA175, "A\""},
    {0xA177, 0xA177, "A\""},
    {0xA179, 0xA179, "A\""},
    {0xA17B, 0xA17B, "A\""},
    {0xA17D, 0xA17D, "A("},
    {0xA1A1, 0xA1A1, "A{"},
    {0xA1A3, 0xA1A3, "A["},
    {0xA1A5, 0xA1A5, "A\""},
    {0xA1A7, 0xA1A7, "A\""},
    {0xA1A9, 0xA1A9, "A\""},
    {0xA1AB, 0xA1AB, "A'"},
    {0xA14B, 0xA14B, "B..."},
    {0xA14C, 0xA14C, "B.."},
    {0xA15E, 0xA15E, "B)"},
    {0xA160, 0xA160, "B)"},
    {0xA162, 0xA162, "B}"},
    {0xA164, 0xA164, "B}"},
    {0xA166, 0xA166, "B)"},
    {0xA168, 0xA168, "B)"},
    {0xA16A, 0xA16A, "B\""},
    {0xA16C, 0xA16C, "B\""},
    {0xA16E, 0xA16E, "B>>"},
    {0xA170, 0xA170, "B>>"},
    {0xA176, 0xA176, "B\""},
    {0xA178, 0xA178, "B\""},
    {0xA17A, 0xA17A, "B\""},
    {0xA17C, 0xA17C, "B\""},
    {0xA17E, 0xA17E, "B)"},
    {0xA1A2, 0xA1A2, "B}"},
    {0xA1A4, 0xA1A4, "B]"},
    {0xA1A6, 0xA1A6, "B\""},
    {0xA1A8, 0xA1A8, "B\""},
    {0xA1AA, 0xA1AA, "B\""},
    {0xA1AC, 0xA1AC, "B'"},
    {0xA1AD, 0xA1AD, "B #"},
    {0xA1AE, 0xA1AE, "B&"},
    {0xA1C1, 0xA1C1, "B%"},
    {0xA1CC, 0xA1CC, "B #"},
    {0xA1CD, 0xA1CD, "B&"},
    {0xA1D5, 0xA1D5, "B<"},
    {0xA1D6, 0xA1D6, "B>"},
    {0xA248, 0xA248, "B%"},
    {0xA24D, 0xA24D, "B%"},
    {0xA243, 0xA243, "M$"},
    {0xA246, 0xA246, "Mfen1"},
    {0xA247, 0xA247, "Mying1bang4"},
    {0xA24C, 0xA24C, "M$"},
    {0xA1B3, 0xA1B3, "D0"},
    {0xA171, 0xA171, "I<"},
    {0xA172, 0xA172, "I>"},
    {0xA173, 0xA173, "I'"},
    {0xA174, 0xA174, "I'"},
    {0xA1B2, 0xA1B2, "I*"},
    {0xA1C0, 0xA1C0, "Izheng4zi4"},
    {0xA1D1, 0xA1D1, "Icheng2"},
    {0xA1D2, 0xA1D2, "Ichu2"},
    {0xA1D3, 0xA1D3, "Ijia1jian3"},
    {0xA1D4, 0xA1D4, "Igen1hao4"},
    {0xA1D8, 0xA1D8, "Ixiao3yu2deng3yu2"},
    {0xA1D9, 0xA1D9, "Ida4yu2deng3yu2"},
    {0xA1DA, 0xA1DA, "Ibu4deng3yu2"},
    {0xA1DB, 0xA1DB, "Iwu2qiong2da4"},
    {0xA1DC, 0xA1DC, "Ijin4si4"},
    {0xA1DD, 0xA1DD, "Iheng2deng3yu2"},
    {0xA1E3, 0xA1E3, "I~"},
    {0xA1EA, 0xA1EA, "Ilog"},
    {0xA1EB, 0xA1EB, "Iln"},
    {0xA1EE, 0xA1EE, "Iyin1wei4"},
    {0xA1EF, 0xA1EF, "Isuo3yi3"},
    {0xA1F0, 0xA1F0, "Inuu3sheng1"},
    {0xA1F1, 0xA1F1, "Inan2sheng1"},
    {0xA244, 0xA244, "Iri4bi4"},
    {0xA245, 0xA245, "Iyou2di4qu1hao4"},
    {0xA249, 0xA249, "I@"},
    {0xA24A, 0xA24A, "Ishe4shi4du4"},
    {0xA24B, 0xA24B, "Ihua2shi4du4"},
    {0xA24E, 0xA24E, "I@"},
    {0xA24F, 0xA24F, "Igong1cuo4"},
    {0xA250, 0xA250, "Igong1li2"},
    {0xA251, 0xA251, "Igong1fen1"},
    {0xA252, 0xA253, "Igong1li3"},
    {0xA254, 0xA254, "Iping2fang1gong1chi3"},
    {0xA255, 0xA255, "Ihao2ke4"},
    {0xA256, 0xA256, "Igong1jin1"},
    {0xA257, 0xA257, "Ihao2sheng1"},
    {0xA258, 0xA258, "Idu4"},
    {0xA2AE, 0xA2AE, "Icha1"},
    {0xA2CC, 0xA2CC, "Ishi2"},
    {0xA2CD, 0xA2CD, "Ier4shi2"},
    {0xA2CE, 0xA2CE, "Isan1shi2"},
    {0xA344, 0xA344, "Ia1fa0"},
    {0xA35C, 0xA35C, "Ia1fa0"},
    {0xA345, 0xA345, "Ibei2ta0"},
    {0xA35D, 0xA35D, "Ibei2ta0"},
    {0xA346, 0xA346, "Iga2ma0"},
    {0xA35E, 0xA35E, "Iga2ma0"},
    {0xA3BB, 0xA3BB, "Iqing1sheng1"},
    {0xA3BD, 0xA3BD, "Ier4sheng1"},
    {0xA3BE, 0xA3BE, "Isan1sheng1"},
    {0xA3BF, 0xA3BF, "Isi4sheng1"},
    {0xA3E1, 0xA3E1, "Iou1yuan2"},
    // Signs without a code of their own (the converter's codes for them) and their Mandarin readings.
    {0xA3C0, 0xA3C0, "Ier4fen1zhi1yi1"},
    {0xA3C1, 0xA3C1, "Isi4fen1zhi1yi1"},
    {0xA3C2, 0xA3C2, "Isi4fen1zhi1san1"},
    {0xA3C3, 0xA3C3, "Iping2fang1"},
    {0xA3C4, 0xA3C4, "Ili4fang1"},
    {0xA3C5, 0xA3C5, "Iban3quan2"},
    {0xA3C6, 0xA3C6, "Izhu4ce4shang1biao1"},
    {0xA3C7, 0xA3C7, "Ishang1biao1"},
    {0xA3C8, 0xA3C8, "Iqian1fen1hao4"},
    {0xA3C9, 0xA3C9, "Iwei1"},
    {0xA3CA, 0xA3CA, "Ijie2"},
};

// In code order from 0xA374: eleven entries up to 0xA37E, then the rest from 0xA3A1 to 0xA3BA. The
// position alone ties a reading to its code, so the order must not change; the size check below
// would not notice a swap.
const char* const kZhuyinReadings[] = {
    "IBo1", "IPo1",  "IMo1",  "IFo1",  "IDe1", "ITe1",  "INe1",   "ILe1", "IGe1", "IKe1", "IHe1", "IJi1", "IQi1",
    "IXi1", "IZhi1", "IChi1", "IShi1", "IRi1", "IZi1",  "ICi1",   "ISi1", "IA1",  "IO1",  "IE1",  "IYe1", "IAi1",
    "IEi1", "IAo1",  "IOu1",  "IAn1",  "IEn1", "IAng1", "IWeng1", "IEr2", "IYi1", "IWu1", "IYu1"};
static_assert(std::size(kZhuyinReadings) == 37);

// Numbered and lettered spans: their readings are built from the position in the span.
struct CountedSpan {
    std::uint16_t first, last;
    char category;
    const char* const* texts;
};

// The eleventh text exists for the circled numbers, which count up to 10; the other digit spans
// stay within 0 to 9.
const char* const kDigitTexts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// The records hold plain pointers into texts, so the strings must not be moved or altered after
// the records are made. Copying the struct would leave the new records pointing at the strings of
// the old one.
struct SymbolTable {
    std::vector<std::string> texts;
    std::vector<SymbolRecord> records;
};

// Expands all spans to one row per code, sorts the rows and splits them into strings and records.
// This happens on the first call only, and the pointers handed out stay valid because the table is
// static.
const SymbolTable& symbolTable()
{
    static const SymbolTable table = [] {
        std::vector<std::pair<std::uint16_t, std::string>> rows;
        for (const SymbolSpan& s : kSymbolSpans) {
            for (std::uint16_t c = s.first;; c = nextCode(c)) {
                rows.emplace_back(c, s.text);
                // The end is tested after the row is added, so a span with first equal to last
                // still gives its one row.
                if (c == s.last) break;
            }
        }
        // Adds n consecutive codes whose text is the category letter followed by a number or a
        // letter. With start 1 and category 'P', 0xA2B9 gets P1 and the tenth code, 0xA2C2, gets
        // P10.
        auto counted = [&](std::uint16_t first, int n, char category, int start, bool letters, char base) {
            std::uint16_t c = first;
            for (int i = 0; i < n; ++i, c = nextCode(c)) {
                std::string t(1, category);
                if (letters) {
                    t += static_cast<char>(base + i);
                } else {
                    t += kDigitTexts[start + i];
                }
                rows.emplace_back(c, t);
            }
        };
        counted(0xA2B9, 10, 'P', 1, false, 0);  // circled numbers 1 to 10
        counted(0xA2AF, 10, 'D', 0, false, 0);  // full-width digits
        counted(0xA2C3, 3, 'D', 1, false, 0);  // hangzhou numerals 1 to 3
        counted(0xA2CF, 26, 'C', 0, true, 'A');  // full-width capitals
        // This run crosses a lead byte: 'v' has 0xA2FE and 'w' continues at 0xA340, which is why
        // counted advances with nextCode instead of adding 1.
        counted(0xA2E9, 26, 'C', 0, true, 'a');  // full-width small letters
        std::uint16_t z = 0xA374;
        for (const char* r : kZhuyinReadings) {
            rows.emplace_back(z, r);
            z = nextCode(z);
        }
        // Orders the rows by code, as the binary search in symbolLookup requires; the spans above
        // are grouped by category and not by code.
        std::sort(rows.begin(), rows.end());
        SymbolTable t;
        t.texts.reserve(rows.size());
        // All the strings are stored before the first c_str() is taken. A vector that grew later
        // would move its strings, and short ones keep their characters inside the object, so the
        // earlier pointers would go stale.
        for (auto& r : rows) t.texts.push_back(r.second);
        for (size_t i = 0; i < rows.size(); ++i) t.records.push_back({rows[i].first, t.texts[i].c_str()});
        return t;
    }();
    return table;
}

}  // namespace

int symbolCount() { return static_cast<int>(symbolTable().records.size()); }
// The index is not checked; it must lie between 0 and symbolCount() - 1. The records come in
// ascending order of code.
const SymbolRecord* symbolAt(int i) { return &symbolTable().records[i]; }

// Finds the record of the two-byte character at the start of text, or null when there is none. The
// bytes A1 43 form the code 0xA143, whose record has the text "E.".
const SymbolRecord* symbolLookup(const char* text)
{
    // Read as unsigned, because a plain char may be negative from 0x80 up, which would spoil both
    // the range test and the code built below.
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    // The first test also catches an empty text, so the second byte is read only when a lead byte
    // is present.
    if (t[0] < 0x81 || t[1] == 0) return nullptr;
    std::uint16_t code = static_cast<std::uint16_t>(t[0] << 8 | t[1]);
    const auto& r = symbolTable().records;
    auto it =
        std::lower_bound(r.begin(), r.end(), code, [](const SymbolRecord& a, std::uint16_t c) { return a.code < c; });
    // The search returns the first code not below the one wanted, which may be a different symbol
    // or the end, so equality is checked before the record is handed out.
    return it != r.end() && it->code == code ? &*it : nullptr;
}

const char* pinyinSyllableList() { return kPinyinSyllables; }
const char* zhuyinSyllables() { return kZhuyinSyllables; }
// An index outside the table gives an empty string instead of null; pinyinFinal and digitReading
// do the same.
const char* pinyinInitial(int index) { return index >= 0 && index < 24 ? kInitials[index] : ""; }
const char* pinyinFinal(int index) { return index >= 0 && index < 36 ? kFinals[index] : ""; }
// Takes the character and not its value: '2' gives "er4", while the number 2 gives an empty
// string.
const char* digitReading(char digit) { return digit >= '0' && digit <= '9' ? kDigits[digit - '0'] : ""; }

}  // namespace tts::romanizer
