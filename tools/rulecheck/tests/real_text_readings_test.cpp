// Ordinary text read through the whole path, as every reply is: UTF-8 text through the romanizer, which puts
// its word annotations between the tokens, then the text rules. Each row is a sentence a user may send.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "rulecheck_run.h"

namespace rulecheck_test {
namespace {

// The words of the first utterance after the analysis of `text`: the phrases line without the word
// annotations, phrase marks and repeated blanks.
std::string wordsOf(const std::string& text)
{
    const tooltest::Result r = run("--phase analysis '" + text + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string phrases = line(r.out, "phrases:");
    if (phrases.empty()) return r.out;
    phrases = std::regex_replace(phrases.substr(9), std::regex("`g[a-z0-9]+\\.[0-9]+_|\\|"), " ");
    phrases = std::regex_replace(phrases, std::regex(" +"), " ");
    return std::regex_replace(phrases, std::regex("^ | $"), "");
}

// The phones of the first utterance of `text`, without their fields, blank-separated.
std::string phonesOf(const std::string& text)
{
    const tooltest::Result r = run("--phase pronunciation '" + text + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string phones = line(r.out, "phone:");
    if (phones.empty()) return r.out;
    phones = std::regex_replace(phones.substr(6), std::regex("\\{[^}]*\\}"), "");
    phones = std::regex_replace(phones, std::regex(" \\| "), " ");
    return std::regex_replace(phones, std::regex("^ +| +$"), "");
}

// The samples the synthesiser made for the whole of `text`, -1 when the dump has none.
long samplesOf(const std::string& text)
{
    const tooltest::Result r = run("--phase targets '" + text + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string samples = line(r.out, "samples:");
    return samples.empty() ? -1 : std::stol(samples.substr(9));
}

struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(RealText, WordsAfterClosingMarksAreReadWithoutTheirAnnotation)
{
    const Case cases[] = {
        {"a closing quote", "He said \"yes\" cat.", "he said \" yes \" cat ."},
        {"a closing bracket", "Call (425) 555-1234.", "call ( four two five ) five five five- one two three four ."},
        {"a closing square bracket", "see [1] here", "see [ one ] here"},
        {"a telephone number opening the text", "(425) 555-1234 is mine.",
         "( four two five ) five five five- one two three four is mine ."},
        {"feet and inches", "He is 5'\\''10\" tall.", "he is five' ten \" tall ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// The area code of a telephone number, in brackets before the number, is read digit by digit, as the
// number's other groups are (it read "four hundred twenty five"); a toll-free code is read by its hundred,
// without its zeros left over. A number in brackets alone stays a number.
TEST(RealText, AreaCodesAreReadAsPartOfTheNumber)
{
    const Case cases[] = {
        {"inside a sentence", "Call (425) 555-1234 now.",
         "call ( four two five ) five five five- one two three four now ."},
        {"without a blank after the bracket", "Call (206)555-1234 now.",
         "call ( two o six ) five five five- one two three four now ."},
        {"a toll-free code", "Call (800) 555-1234 now.",
         "call ( eight hundred ) five five five- one two three four now ."},
        {"a number in brackets alone", "See (425) here.", "see ( four hundred twenty five ) here ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

TEST(RealText, EndingsWrittenOnANumberAreReadWithIt)
{
    const Case cases[] = {
        {"first", "the 1st place", "the first place"},
        {"second at the end of the text", "the 2nd", "the second"},
        {"third", "the 3rd day", "the third day"},
        {"fourth", "the 4th day", "the fourth day"},
        {"a teen", "the 11th day", "the eleventh day"},
        {"after a hundred", "the 100th day", "the one hundredth day"},
        {"a date", "May 21st, 2023", "may twenty first , twenty twenty three"},
        {"capitals", "the 2ND day", "the second day"},
        {"a temperature", "It is 75°F today.", "it is seventy five degrees fahrenheit today ."},
        {"a temperature in Celsius", "It is 20°C today.", "it is twenty degrees celsius today ."},
        {"an angle", "Turn it 90° now.", "turn it ninety degrees now ."},
        // A blank of the text between them keeps the letters a word of their own.
        {"letters after a blank", "3 rd", "three ar dee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// A number with its ending sounds as the words a reader says for it, written out.
TEST(RealText, NumbersWithEndingsSoundAsTheirWords)
{
    const Case cases[] = {
        {"a decade", "in the 1990s.", "in the nineteen nineties."},
        {"a short decade", "in the '\\''80s.", "in the eighties."},
        {"an ordinal before a noun", "on the 3rd floor", "on the third floor"},
        {"a whole number and a half", "Add 2 1/2 cups.", "Add two and a half cups."},
        {"a whole number and fourths", "Add 3 3/4 cups.", "Add three and three fourths cups."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(phonesOf(c.text), phonesOf(c.expected));
    }
}

// After an abbreviation's full stop, a word that opens sentences starts the next sentence; after a title
// or a month or day name a name goes on in the same sentence.
TEST(RealText, AWordThatOpensSentencesEndsTheOneBeforeAnAbbreviation)
{
    const Case cases[] = {
        {"a month", "We met in Jan. The snow fell.", "we met in january . the"},
        {"a day name", "See you on Mon. Then we go.", "see you on monday . then"},
        {"an abbreviation", "Pens, paper etc. We need more.", "pens , paper et cetera . we"},
        {"a title before a name", "Call Mr. Lee now.", "call mister. lee now ."},
        {"a title before a name that is also a word", "Ask Dr. Will Lee.", "ask doctor. will lee ."},
        {"a title before a question word", "It was Dr. Who.", "it was doctor. who ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// A capital A opening a sentence before a word in small letters is the article, and so before a number that
// counts such a word or a unit; elsewhere, and before the words that name a letter, it is the letter.
TEST(RealText, ACapitalAOpeningASentenceIsTheArticle)
{
    const Case cases[] = {
        {"before an adjective", "A fast car.", "a fast car ."},
        {"before a noun", "A man came.", "a man came ."},
        {"after a noun", "Plan A is good.", "plan ay is good ."},
        {"the letter named", "A is for apple.", "ay is for apple ."},
        {"before its full stop", "A. Smith called.", "ay. smith called ."},
        {"before a number and its unit", "A 5 kg bag.", "a five kilograms bag ."},
        {"before a number and a unit of the micro sign", "A 100 \u00b5F capacitor.",
         "a one hundred microfarads capacitor ."},
        {"before a number with a hyphen", "A 3-hour meeting.", "a three - hour meeting ."},
        {"before a number alone", "A 5.", "ay five ."},
        {"before a number and another letter", "A 5 B 6.", "ay five bee six ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// In Mandarin text a unit in Latin letters right after a number is read by its Mandarin name; in English
// text, and after a word, it stays English.
TEST(RealText, AUnitAfterAMandarinNumberIsReadInMandarin)
{
    const Case cases[] = {
        {"kilograms", "重15kg。", "zhong4 shi2wu3 gong1jin1 ."},
        {"kilometers after a blank", "跑了5 km。", "pao3le0 wu3 gong1li3 ."},
        {"gigabytes in capitals", "我有5GB。", "wo3 you3 wu3 ji2zi4jie2 ."},
        {"cubic centimetres by their Taiwan name", "打了50cc。", "da3le0 wu3shi2 xi1xi1 ."},
        {"decibels", "噪音80dB。", "zao4 yin1 ba1shi2 fen1bei4 ."},
        {"a unit of two words", "電池5mAh。", "dian4 chi2 wu3 hao2an1 shi2 ."},
        {"megawatts", "功率5MW。", "gong1luu4 wu3 zhao4wa3 ."},
        {"nanometers", "波長532nm。", "bo1chang2 wu3 bai3 san1shi2er4 na4mi3 ."},
        {"a data rate", "網速100Mbps。", "wang3 su4 yi1 bai3 zhao4bi3te4 mei3 miao3 ."},
        {"revolutions per minute after four digits", "轉速3000rpm。", "zhuan3 su4 san1 qian1 zhuan3 mei3 fen1zhong1 ."},
        {"a pressure", "胎壓32psi。", "tai1 ya1 san1shi2er4 bang4 mei3 ping2fang1 ying1cun4 ."},
        {"pieces", "共5pcs。", "gong4 wu3 jian4 ."},
        {"opening Mandarin text", "60fps的畫面。", "liu4shi2 zhen1 mei3 miao3 de0 hua4 mian4 ."},
        {"opening Mandarin text after a blank", "5 kg很重。", "wu3 gong1jin1 hen3zhong4 ."},
        {"opening English text", "5kg is heavy.", "five kilograms is heavy ."},
        {"in English text", "I weigh 15kg.", "i weigh fifteen kilograms ."},
        {"an English unit written with a plural s", "It is 5 kms away.", "it is five kilometers away ."},
        {"the same after one", "Only 1 kms.", "only one kilometer ."},
        {"milliliters", "Add 200 mls of milk.", "add two hundred milliliters of milk ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// Four digits in Mandarin text are a year, read digit by digit, unless what they count follows them: a
// unit, a measure word, a place word, or the people counted.
TEST(RealText, FourMandarinDigitsBeforeWhatTheyCountAreANumber)
{
    const Case cases[] = {
        {"a unit in Latin letters", "重3000kg。", "zhong4 san1 qian1 gong1jin1 ."},
        {"a unit after a blank", "跑了3000 km。", "pao3le0 san1 qian1 gong1li3 ."},
        {"a measure word", "有3000個。", "you3 san1 qian1 ge4 ."},
        {"a two before a measure word", "有2000本書。", "you3 liang3 qian1 ben3 shu1 ."},
        {"a unit in characters", "有3000公斤。", "you3 san1 qian1 gong1 jin1 ."},
        {"money", "花了3000元。", "hua1le0 san1 qian1 yuan2 ."},
        {"a place word after it", "有3000萬人。", "you3 san1 qian1 wan4ren2 ."},
        {"more than", "3000多人。", "san1 qian1 duo1 ren2 ."},
        {"a year before its word", "2024年。", "er4ling2er4si4 nian2 ."},
        {"a year before a verb", "他2024去。", "ta1 er4ling2er4si4 qu4 ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// Abbreviations of the English letter-word table, each in the context it reads in; outside it the letters
// are read as the other rules read them.
TEST(RealText, EnglishAbbreviationsAreReadInTheirContext)
{
    const Case cases[] = {
        {"a recipe's unit", "Add 2 tsp of salt.", "add two teaspoons of salt ."},
        {"one of it", "Add 1 tbsp of oil.", "add one tablespoon of oil ."},
        {"a unit of two words", "It uses 5 kWh daily.", "it uses five kilowatt hours daily ."},
        {"a unit without a plural", "Buy 3 doz eggs.", "buy three dozen eggs ."},
        {"a rate", "Stream at 60 fps.", "stream at sixty frames per second ."},
        {"a pressure", "It is 101 kPa now.", "it is one hundred one kilopascals now ."},
        {"a unit of three words", "It is 120 mmHg now.", "it is one hundred twenty millimeters of mercury now ."},
        {"a unit after per", "Pay $5/wk now.", "pay five dollars per week now ."},
        {"a letter unit after a number", "Use 5 g of salt.", "use five grams of salt ."},
        {"one of it", "Use 1 g of salt.", "use one gram of salt ."},
        {"a capital after a number stays a letter", "Get 5G now.", "get five jee now ."},
        {"s after a number stays a letter", "It is 5 s long.", "it is five ess long ."},
        {"ms after a number is milliseconds", "Wait 500 ms now.", "wait five hundred milliseconds now ."},
        {"and before a name the title", "We met Ms. Lee today.", "we met miz. lee today ."},
        {"a street type after a word", "He is on Elm Ave today.", "he is on elm avenue today ."},
        {"a street type after a number is its ending", "3 rd", "three ar dee"},
        {"a rank before a name ends no sentence", "Capt. Smith is here.", "captain. smith is here ."},
        {"a rank without its full stop", "We met Gen Lee.", "we met general lee ."},
        {"a rank in small letters is a word", "I rev the car.", "i rev the car ."},
        {"a title of no gender", "We met Mx. Lee today.", "we met mix. lee today ."},
        {"a mountain", "Climb Mt. Everest today.", "climb mount. everest today ."},
        {"a fort, where ft is no foot", "Go to Ft. Worth now.", "go to fort. worth now ."},
        {"and feet after a number", "It is 3 ft long.", "it is three feet long ."},
        {"a reference before a number", "Vol. 3 is out.", "volume. three is out ."},
        {"a reference without its full stop", "Go to Apt 5 now.", "go to apartment five now ."},
        {"a reference before no number", "The apt pupil.", "the apt pupil ."},
        {"a floor", "Go to Fl. 3 now.", "go to floor. three now ."},
        {"two capitals before a number are a code", "Send it to Miami, FL 33101.",
         "send it to miami , ef el thirty three thousand one hundred one ."},
        {"an abbreviation read anywhere", "Smith Bros. called.", "smith brothers. called ."},
        {"a shortened word", "Walk thru the park.", "walk through the park ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// Shortenings of messages and notes that no dictionary has are written out wherever they stand.
TEST(RealText, ShorteningsOfMessagesAreWrittenOut)
{
    const Case cases[] = {
        {"a birthday", "It is my bday today.", "it is my birthday today ."},
        {"in capitals", "HQ is near.", "headquarters is near ."},
        {"of three words", "The time is tba now.", "the time is to be announced now ."},
        {"at a sentence's start", "Thnx a lot.", "thanks a lot ."},
        {"a plural", "Two mtgs today.", "two meetings today ."},
        {"before numbers", "Meet btwn 2 and 3.", "meet between two and three ."},
        {"after a number", "Up 5 pct today.", "up five percent today ."},
        {"after a name, which goes on", "John Smith Sr. called.", "john smith senior. called ."},
        {"before a capital, which ends the sentence", "I met John Smith Sr. He was nice.",
         "i met john smith senior . he"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// The -ed form of a stem that takes its e back keeps its spelling through the word pass: the stem takes the
// ending's e (it was written twice, "likeed"), and its phones and its ending's stay as they were.
TEST(RealText, PastFormsOfSilentEStemsKeepTheirSpelling)
{
    const Case cases[] = {
        {"like", "I liked it.", "i liked it ."},
        {"share", "She shared it.", "she shared it ."},
        {"date, with its ending a syllable", "They dated.", "they dated ."},
        {"notice", "She noticed.", "she noticed ."},
        {"a listed root", "He excused me.", "he excused me ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
    for (const auto& [text, phones] : {std::pair{"I liked it.", "l Y y k t"}, std::pair{"They dated.", "d e F x d"},
                                       std::pair{"It was refused.", "r I f y u z d"}}) {
        SCOPED_TRACE(text);
        const std::string names = phonesOf(text);
        EXPECT_NE(names.find(phones), std::string::npos) << names;
    }
}

TEST(RealText, NumberSignBeforeANumber)
{
    const Case cases[] = {
        {"opening the sentence", "No. 5 is here.", "number. five is here ."},
        {"inside a sentence", "Room No. 12 is free.", "room number. twelve is free ."},
        // In small letters before a number it is still the answer that ends its sentence.
        {"the answer no", "I said no. 5 came.", "i said no . 5"},
        // A five-digit number after it, or after a reference, is a code: its digits, 0 said as "oh".
        {"a five-digit number", "No. 40213 is here.", "number. four o two one three is here ."},
        {"a five-digit reference", "Ref. 90210 is here.", "reference. nine o two one o is here ."},
        {"a five-digit reference without its stop", "Call Ref 12345.", "call reference one two three four five ."},
        // Longer numbers after it are codes too; a shorter one is read whole.
        {"a six-digit reference", "Ref. 402139 is here.", "reference. four o two one three nine is here ."},
        {"a six-digit number", "No. 123456 is here.", "number. one two three four five six is here ."},
        {"a seven-digit reference without its stop", "Call Ref 1234567.",
         "call reference one two three four five six seven ."},
        {"a two-digit number", "No. 12 is here.", "number. twelve is here ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

TEST(RealText, ClockTimesWithSecondsAreReadWhole)
{
    const Case cases[] = {
        {"seconds after the minutes", "At 14:45:30 today.", "at fourteen forty five and thirty seconds today ."},
        {"a teen of seconds", "At 9:05:10 today.", "at nine o five and ten seconds today ."},
        {"one second", "At 9:05:01 today.", "at nine o five and one second today ."},
        {"no seconds are not said", "At 9:05:00 today.", "at nine o five today ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// Mandarin numbers as a speaker says them: two of what is counted is liang3 (the ordinal and the month keep
// er4), and the tens after a zero inside a longer number take their one.
TEST(RealText, MandarinNumbersBeforeWhatTheyCount)
{
    const Case cases[] = {
        {"two before a measure word", "我有2本書。", "wo3 you3 liang3 ben3 shu1 ."},
        {"two before a place word", "有2萬人。", "you3 liang3 wan4ren2 ."},
        {"the ordinal keeps er4", "第2個。", "di4 er4 ge4 ."},
        {"the month keeps er4", "2月。", "er4 yue4 ."},
        {"two alone keeps er4", "電話2。", "dian4hua4 er4 ."},
        {"tens after a zero in thousands", "有1013個。", "you3 yi1 qian1ling2 yi1shi2san1 ge4 ."},
        {"tens after two zeros in ten thousands", "有10010個。", "you3 yi1 wan4ling2 yi1shi2 ge4 ."},
        {"tens leading a number", "有12個。", "you3 shi2er4 ge4 ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

TEST(RealText, MandarinDigitFractionsAreRead)
{
    const Case cases[] = {
        {"after a verb", "有1/3的人", "you3 san1 fen1zhi1yi1 de0 ren2"},
        {"opening the text", "1/2的人", "er4 fen1zhi1yi1 de0 ren2"},
        {"before a measure word", "他跑了1/2圈", "ta1 pao3le0 er4 fen1zhi1yi1 quan1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// Characters outside code page 950: simplified ones are read as their traditional forms, others skipped.
TEST(RealText, CharactersOutsideTheCodePageAreReadOrSkipped)
{
    const Case cases[] = {
        {"simplified characters", "我们去银行。", "wo3men0 qu4 yin2hang2 ."},
        {"simplified characters in a longer sentence", "这是我们的书。", "zhe4 shi4 wo3men0de0 shu1 ."},
        {"an emoji before English words", "🎉 Party tonight", "party tonight"},
        {"guillemets before English words", "«» Party tonight", "party tonight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// Latin letters with diacritics, which the code page lacks, are read as their base letters (they were
// dropped: "café" read "caf", "naïve" "na ve").
TEST(RealText, LettersWithDiacriticsAreReadAsTheirBaseLetters)
{
    const Case cases[] = {
        {"an accent at the end of a word", "Meet at the café now.", "meet at the cafe now ."},
        {"names", "José and Renée came.", "jose and renee came ."},
        {"a diaeresis inside a word", "That is naïve.", "that is naive ."},
        {"letters of Latin Extended-A", "Łódź and Ångström", "lodz and angstrom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
    EXPECT_EQ(phonesOf("That is naïve."), phonesOf("That is naive."));
}

TEST(RealText, AmountsReadWithTheWordsAfterThem)
{
    const Case cases[] = {
        {"a round hundred", "It costs $100.", "it costs one hundred dollars ."},
        {"a hundred and more", "It costs $105.", "it costs one hundred five dollars ."},
        {"a thousand with its comma", "It costs $1,000 now.", "it costs one thousand dollars now ."},
        {"a thousand and more with its comma", "It costs $1,250 now.",
         "it costs one thousand two hundred fifty dollars now ."},
        {"a scale word after the amount", "It costs $5 million now.", "it costs five million dollars now ."},
        {"a decimal amount with its scale word", "It costs $2.5 billion.", "it costs two point five billion dollars ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

TEST(RealText, NumberWordsAreLookedUpAsWords)
{
    const Case cases[] = {
        {"one alone", "It is 1 dollar.", "I F I z w A n d a l R #"},
        {"one of a hundred", "It is 100 dollars.", "I F I z w A n A n d r X d d a l R z #"},
        {"a lone letter still reads its name", "Plan B works.", "p l @ n b i w R k s #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(phonesOf(c.text), c.expected);
    }
}

// The letters of a dotted abbreviation are read by their names and its dots are not said; the dot of a
// dotted name is "dot".
TEST(RealText, DottedAbbreviationsAreReadAsLetters)
{
    const Case cases[] = {
        {"a time after noon", "It is 5 p.m. now.", "it is five pee em now ."},
        {"a time before noon", "At 9 a.m. today.", "at nine ay em today ."},
        {"for example", "Use e.g. this.", "use ee jee this ."},
        {"that is", "That is i.e. mine.", "that is eye e mine ."},
        {"two letters before the dot", "She has a Ph.D. in math.", "she has a pee aych dee in math ."},
        {"capitals", "The U.S. army.", "the you ess army ."},
        {"a dotted name", "See example.com now.", "see example dot com now ."},
        {"a file name with a one-letter ending", "Open file.c now.", "open file dot see now ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// Shortened words of messages and notes, written without a stop, are read as the words they stand for,
// capitalised or not.
TEST(RealText, ShortenedWordsAreReadWhole)
{
    const Case cases[] = {
        {"an appointment", "Your appt is at nine.", "your appointment is at nine ."},
        {"a request and a title", "Pls call the Mgr about it.", "please call the manager about it ."},
        {"a plural", "Two msgs, thx.", "two messages , thanks ."},
        {"a meeting at the weekend", "Mtg on the wknd.", "meeting on the weekend ."},
        {"a telephone extension", "Dial ext 4 on this tel.", "dial extension four on this telephone ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
}

// E-mail addresses and web addresses are read as a careful reader says them: a dotted name before the "@"
// by its words (it ended the sentence after its first word, and the rest was spelled), "@" as "at", the
// "://" after the scheme and a path's slashes as "colon slash slash" and "slash".
TEST(RealText, AddressesAreReadAsTheyAreSaid)
{
    const Case cases[] = {
        {"a dotted name before the @", "Mail john.smith@example.com now.",
         "mail john dot smith at example dot com now ."},
        {"at the end of the text", "Mail john.smith@example.com", "mail john dot smith at example dot com"},
        {"three names and a longer domain", "Write to mary.ann.lee@mail.example.org today.",
         "write to mary dot ann dot lee at mail dot example dot org today ."},
        {"a letter and digits in the name", "Mail j.smith2@example.com now.",
         "mail jay dot smith two at example dot com now ."},
        {"an underscore in the name", "Mail john_smith@example.com now.",
         "mail john underscore smith at example dot com now ."},
        {"a hyphen in the name", "Mail x-1@b.com now.", "mail ex dash one at bee dot com now ."},
        // A name without dots is spelled, as before.
        {"a short name before the @", "Mail abc@xyz.com today.", "mail a bee see at xyz dot com today ."},
        {"a scheme and a path", "Go to https://example.org/maps now.",
         "go to aych tee tee pee ess colon slash slash example dot org slash maps now ."},
        {"a path after a dotted name", "See www.example.com/news today.",
         "see double you double you double you dot example dot com slash news today ."},
        {"a path of two steps", "See example.com/news/today now.", "see example dot com slash news slash today now ."},
        {"in Mandarin text", "請寄到john.smith@example.com。",
         "qing3 ji4 dao4 john dian3 smith at example dian3 com ."},
        // Between two words the slash is still "or".
        {"a slash between words", "Ask him/her now.", "ask him or her now ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
    // The words written for the marks are spoken like the same words in the text.
    EXPECT_EQ(phonesOf("Go to https://example.org now."),
              phonesOf("Go to h t t p s colon slash slash example dot org now."));
    EXPECT_EQ(phonesOf("Mail john.smith@example.com now."), phonesOf("Mail john dot smith at example dot com now."));
}

// A proper fraction of small terms alone in English text is read as a fraction; other digits around a
// slash keep their readings (a date, "24/7").
TEST(RealText, LoneFractionsAreReadAsFractions)
{
    const Case cases[] = {
        {"a half before a noun", "Add 1/2 cup.", "add one half cup ."},
        {"fourths", "Add 3/4 cup.", "add three fourths cup ."},
        {"a third", "Read 1/3 of it.", "read one third of it ."},
        {"tenths", "9/10 of us agree.", "nine tenths of us agree ."},
        {"at the end of the sentence", "It is 1/2.", "it is one half ."},
        {"before a comma", "It is 1/2, I think.", "it is one half , i think ."},
        {"after a whole number, as before", "Add 2 1/2 cups.", "add two and a/half cups ."},
        {"a numerator over the denominator", "It is 24/7.", "it is twenty four slash seven ."},
        {"a large denominator", "about 3/13 of it", "about three slash thirteen of it"},
        {"a date", "on 1/2/2026", "on one/ two/ twenty twenty six"},
        {"three terms", "Ratio 1/2/3 here.", "ratio one slash two slash three here ."},
        {"a decimal after the slash", "It is 1/2.5 now.", "it is one slash two point five now ."},
        {"in Mandarin text", "有1/3的人", "you3 san1 fen1zhi1yi1 de0 ren2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
    }
    EXPECT_EQ(phonesOf("Add 3/4 cup."), phonesOf("Add three fourths cup."));
}

// Chinese words right after a dotted name: the name's end lay inside the syllable the Mandarin rules had
// already made after it, linking it into the syllables failed, and the whole text was lost.
TEST(RealText, ChineseWordsAfterADottedNameAreSpoken)
{
    for (const char* text : {"example.com查詢", "請寄到example.com查詢。", "請寄到john.smith@example.com查詢。"}) {
        SCOPED_TRACE(text);
        const std::string phones = phonesOf(text);
        EXPECT_NE(phones.find("k a m _C _S _a _x _v _n"), std::string::npos) << phones;  // com cha2 xun2
        EXPECT_GT(samplesOf(text), 12000);
    }
}

// Words after sentences of marks alone are read and spoken (the synthesis worker once lost them whole).
TEST(RealText, WordsAfterWordlessSentencesAreSpoken)
{
    const Case cases[] = {
        {"two questions", "? ? Party tonight", "? ? party tonight"},
        {"two exclamations", "! ! Party tonight", "! ! party tonight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsOf(c.text), c.expected);
        EXPECT_GT(samplesOf(c.text), 8000);
    }
}

// A sentence of marks alone that fills the reading's length limit is dropped and the reading goes on:
// the words after 400 commas were never read.
TEST(RealText, WordsAfterALongRunOfMarksAreSpoken)
{
    const long words = samplesOf("hello world");
    for (const int commas : {250, 400, 1000}) {
        SCOPED_TRACE(commas);
        EXPECT_NEAR(samplesOf(std::string(commas, ',') + " hello world"), words, words / 20);
    }
}

// A contraction alone takes its accent on the word before the ending: an ending without a vowel ('s, 'd)
// has no syllable to carry it, and the utterance was silent or a click.
TEST(RealText, AContractionAloneIsAccentedOnItsFirstWord)
{
    for (const char* text : {"it'\\''s", "he'\\''d", "who'\\''d", "she'\\''s", "that'\\''s"}) {
        SCOPED_TRACE(text);
        const tooltest::Result r = run(std::string("--phase wordclass '") + text + "'");
        const std::string words = line(r.out, "word:");
        const std::size_t second = words.find(" | 2{");
        EXPECT_NE(words.find("acc_valu=h"), std::string::npos) << words;
        EXPECT_LT(words.find("acc_valu=h"), second) << words;
        EXPECT_GT(samplesOf(text), 400);
    }
}

// The Ms tokens of the first utterance of `text`: one or more for every timed phone.
std::size_t timesOf(const std::string& text)
{
    const tooltest::Result r = run("--phase timing '" + text + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string ms = line(r.out, "Ms:");
    return ms.find_first_of("0123456789") == std::string::npos ? 0 : std::count(ms.begin(), ms.end(), '|') + 1;
}

// A word whose phones hold no vowel is one syllable of its own, and its phones are timed: the ending of a
// contraction or a possessive ('s) had no time, so "it's" alone was a click, and a word of consonants alone
// ("hmm", "shh", "zzz") was silent.
TEST(RealText, WordsWithoutAVowelAreTimedAndSpoken)
{
    const struct {
        const char* text;
        const char* same;  // a text of the same phones with a vowelled word
    } pairs[] = {
        {"it'\\''s", "its"},
        {"it'\\''s fine", "its fine"},
        {"the dog'\\''s bed", "the dogs bed"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(timesOf(p.text), timesOf(p.same));
        EXPECT_GT(samplesOf(p.text), samplesOf(p.same) * 8 / 10);
    }
    const struct {
        const char* text;
        long least;  // samples at 11025 Hz
    } alone[] = {{"hmm", 800}, {"shh", 2000}, {"zzz", 1000}, {"Hmm, fine.", 7000}};
    for (const auto& a : alone) {
        SCOPED_TRACE(a.text);
        EXPECT_GT(samplesOf(a.text), a.least);
    }
}

// A text is spoken to its end however its sentences fall: the whole makes as much speech as its parts
// spoken one by one. A sentence whose pause marks after 、 bring it to the reading's length limit leaves no
// text read ahead; the text after it was once dropped there.
TEST(RealText, LongMandarinTextIsSpokenToItsEnd)
{
    const std::string a = "我陪她度過了很多這樣的早晨，";
    const std::string b = "量麵粉、揉麵團、做形狀。";
    const std::string t = "天亮以前的廚房有一種特別的安靜。";
    const struct {
        const char* name;
        std::string first, rest;
    } cases[] = {
        {"a sentence after two with enumeration pauses", a + b + a + b, t},
        {"after three of them", a + b + a + b + a + b, t},
        {"enumeration pauses after the cut as well", a + b + a + b, a + b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long whole = samplesOf(c.first + c.rest);
        const long parts = samplesOf(c.first) + samplesOf(c.rest);
        EXPECT_NEAR(whole, parts, parts / 50);
    }
}

}  // namespace
}  // namespace rulecheck_test
